#pragma once
// A toggle chip: a small label that looks tinted while `active`.

#include <string_view>

namespace inkloom::gui {

void declare_nav_chip(std::string_view id, std::string_view label, bool active);
// The width declare_nav_chip's chip takes with this label, for views that
// choose an arrangement by the room they get.
float nav_chip_width(std::string_view label);

}  // namespace inkloom::gui
