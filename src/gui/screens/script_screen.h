#pragma once
// The Script screen's detail card and its title rule.

#include <string_view>

#include "gui/types.h"

namespace inkloom {

// The detail card of the current page: its position and panel count, its
// number, and one entry per panel (number, description, first dialogue line).
void declare_script_detail(const GUI_App_State& app);

// The title as the screen shows it: up to 50 bytes whole, a longer one cut to
// its first 47 bytes followed by "..." (a cut by bytes, not characters).
// Longer titles are formatted into the frame's scratch memory.
std::string_view shortened_script_title(std::string_view title);

}  // namespace inkloom
