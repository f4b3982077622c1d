#pragma once
// A stat chip: a caption and a number.

#include <cstdint>
#include <string_view>

namespace inkloom::gui {

void declare_stat_chip(std::string_view id, std::string_view label, std::int64_t value);

}  // namespace inkloom::gui
