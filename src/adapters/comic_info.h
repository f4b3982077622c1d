#pragma once
// ComicInfo.xml, the metadata entry of a CBZ archive.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

inline constexpr std::string_view COMIC_INFO_FILE_NAME = "ComicInfo.xml";
inline constexpr std::string_view COMIC_INFO_TITLE = "Generated Comic";

// Text with &, <, >, " and ' replaced by their XML entities.
std::string xml_escape(std::string_view text);

// The whole document: XML declaration, then <ComicInfo> with the escaped
// title and the page count.
std::string comic_info_xml_text(std::string_view title, std::int64_t page_count);

// Writes ComicInfo.xml (title "Generated Comic") as a new file into folder
// (the export's own temporary folder), mode 0644 less the umask, through
// the folder's handle and without flushing it. Errors: "failed to write
// ComicInfo.xml: %v" (Export, recoverable).
App_Error write_comic_info_xml(const std::string& folder, std::int64_t page_count);

}  // namespace inkloom
