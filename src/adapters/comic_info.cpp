#include "adapters/comic_info.h"

#include "adapters/export_command.h"
#include "shared/files.h"
#include "shared/paths.h"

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
    // Joined here rather than by the export's path_join2 (the same join, the
    // same Export error), so that writing this file does not pull the page
    // export into a program that only zips files.
    Result<std::string> path = join_paths(folder, COMIC_INFO_FILE_NAME);
    if (!path.is_ok()) return export_error(path.error.message);
    const std::string failure = write_file_replacing(path.value, comic_info_xml_text(COMIC_INFO_TITLE, page_count));
    if (!failure.empty()) {
        return new_error(App_Error_Code::Export, "failed to write ComicInfo.xml: " + failure, true);
    }
    return ok();
}

}  // namespace inkloom
