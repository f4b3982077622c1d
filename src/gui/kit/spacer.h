#pragma once
// A spacer: an empty element that grows both ways and pushes what follows it
// to the far end of its row or column.

#include <string_view>

namespace inkloom::gui {

void declare_spacer(std::string_view id);

}  // namespace inkloom::gui
