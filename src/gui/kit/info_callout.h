#pragma once
// A message box, green when `ok`, else red, underlined in its colour.

#include <string_view>

namespace inkloom::gui {

void declare_info_callout(std::string_view id, std::string_view message, bool ok);

}  // namespace inkloom::gui
