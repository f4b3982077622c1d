#pragma once
// A one-pixel line across its parent.

#include <string_view>

namespace inkloom::gui {

void declare_divider(std::string_view id);

}  // namespace inkloom::gui
