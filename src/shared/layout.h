#pragma once
// Window breakpoints of the desktop window and the column widths they give.

#include <cstdint>

namespace inkloom {

enum class Breakpoint : std::int64_t { Compact = 0, Standard = 1, Wide = 2 };

Breakpoint breakpoint(std::int32_t screen_w, std::int32_t screen_h);
bool is_compact(std::int32_t screen_h);
std::int32_t sidebar_width_for_breakpoint(Breakpoint bp);
std::int32_t compute_main_width(std::int32_t screen_w, std::int32_t sidebar_w);

}  // namespace inkloom
