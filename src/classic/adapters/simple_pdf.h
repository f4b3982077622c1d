#pragma once
// The one-page PDF of inkloom-classic's PDF export: a US Letter page that
// states how many panels the comic has, written byte for byte by hand.

#include <cstdint>
#include <string>

#include "shared/errors.h"

namespace inkloom::classic {

// The whole file for a panel count: header, five objects (catalog, pages,
// page, content stream with "Comic Export - Panels: %d" in 12-point
// Helvetica, font), the cross-reference section and the trailer.
std::string simple_pdf_bytes(std::int64_t panel_count);

// Writes simple_pdf_bytes to output_path (mode 0644) through a temporary
// file beside it, so a failure leaves any earlier file as it was. Error:
// "failed to write pdf: %v" (Export, recoverable).
App_Error write_simple_pdf(const std::string& output_path, std::int64_t panel_count);

}  // namespace inkloom::classic
