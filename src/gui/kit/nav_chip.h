#pragma once
// A toggle chip: a small label that looks tinted while `active`.

#include <string_view>

namespace inkloom::gui {

void declare_nav_chip(std::string_view id, std::string_view label, bool active);

}  // namespace inkloom::gui
