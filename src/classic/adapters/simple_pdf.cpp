/*
 * Builds a one-page PDF by hand and writes it. simple_pdf_bytes lays out five fixed objects and,
 * while appending them, records each one's byte offset for the cross-reference table.
 * write_simple_pdf hands those bytes to write_into and turns a failure text into an Export error.
 */
#include "classic/adapters/simple_pdf.h"

#include <array>
#include <cstdio>

#include "adapters/export_command.h"
#include "adapters/export_output.h"
#include "shared/path_walk.h"
#include "shared/replacing_writes.h"

namespace inkloom::classic {

std::string simple_pdf_bytes(std::int64_t panel_count) {
    const std::string text = "Comic Export - Panels: " + std::to_string(panel_count);
    const std::string content = "BT /F1 12 Tf 50 780 Td (" + text + ") Tj ET";
    // /Length counts only the content's own bytes, not the newlines after "stream" and before
    // "endstream".
    const std::string stream =
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
    const std::array<std::string, 5> objects{
        "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n",
        "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n",
        "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << "
        "/F1 5 0 R >> >> >>\nendobj\n",
        "4 0 obj\n" + stream + "\nendobj\n",
        "5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n",
    };

    std::string pdf = "%PDF-1.4\n";
    // Entry 0 is the free-list head that must come before objects 1 to 5, which is why the section
    // says "0 6" and the trailer says /Size 6.
    std::string xref = "xref\n0 6\n0000000000 65535 f \n";
    for (const std::string& object : objects) {
        char entry[32];
        // Each entry is exactly 20 bytes: ten-digit offset, space, five-digit generation, space,
        // "n", space, newline. The offset is taken before the object is appended, so it points at
        // the object's start; object 1 starts at 9, right after the 9-byte "%PDF-1.4\n".
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", pdf.size());
        xref += entry;
        pdf += object;
    }
    const std::size_t xref_offset = pdf.size();
    pdf += xref;
    // startxref gives the byte offset of the "xref" keyword, which was taken before the table was
    // appended.
    pdf += "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref_offset) + "\n%%EOF\n";
    return pdf;
}

App_Error write_simple_pdf(const std::string& output_path, std::int64_t panel_count) {
    // write_into reports a failure as text; an empty string means the write succeeded.
    const std::string failure = write_into(walk_to_file(output_path), simple_pdf_bytes(panel_count));
    if (!failure.empty()) return export_error("failed to write pdf: " + output_failure(output_path, failure));
    return ok();
}

}  // namespace inkloom::classic
