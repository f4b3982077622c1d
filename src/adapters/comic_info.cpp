#include "adapters/comic_info.h"

#include <fcntl.h>

#include <cerrno>

#include "adapters/export_command.h"
#include "shared/fd.h"
#include "shared/temp_folders.h"

namespace inkloom {

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string comic_info_xml_text(std::string_view title, std::int64_t page_count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ComicInfo>\n  <Title>";
    text += xml_escape(title);
    text += "</Title>\n  <PageCount>";
    text += std::to_string(page_count);
    text += "</PageCount>\n</ComicInfo>\n";
    return text;
}

App_Error write_comic_info_xml(const std::string& folder, std::int64_t page_count) {
    // A file of the export's own folder, which the archiver reads and which
    // goes with that folder: written through the folder's handle as a new
    // file, and not flushed (only the finished archive is kept).
    const auto failed = [](const std::string& reason) {
        return new_error(App_Error_Code::Export, "failed to write ComicInfo.xml: " + reason, true);
    };
    const Fd handle(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!handle.ok()) return failed(errno_text(errno));
    const std::string failure = write_new_file_in(handle.get(), std::string(COMIC_INFO_FILE_NAME),
                                                  comic_info_xml_text(COMIC_INFO_TITLE, page_count));
    if (!failure.empty()) return failed(failure);
    return ok();
}

}  // namespace inkloom
