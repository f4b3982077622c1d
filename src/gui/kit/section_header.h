#pragma once
// A section header: a title with an optional subtitle below it.

#include <string_view>

namespace inkloom::gui {

void declare_section_header(std::string_view id, std::string_view title, std::string_view subtitle);

}  // namespace inkloom::gui
