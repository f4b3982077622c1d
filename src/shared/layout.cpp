/*
 * Maps a screen size to a breakpoint and column widths, with the height threshold, normal sidebar
 * width and main margin taken from build_profile().
 */
#include "shared/layout.h"

#include "shared/profile.h"

namespace inkloom {

namespace {
constexpr std::int32_t WIDE_MIN_WIDTH = 1920;
constexpr std::int32_t COMPACT_SIDEBAR_WIDTH = 52;
constexpr std::int32_t MIN_MAIN_WIDTH = 960;
}  // namespace

bool is_compact(std::int32_t screen_h) { return screen_h < build_profile().compact_below_height; }

Breakpoint breakpoint(std::int32_t screen_w, std::int32_t screen_h) {
    // Height is checked first, so a short screen is Compact however wide it is.
    if (is_compact(screen_h)) return Breakpoint::Compact;
    if (screen_w >= WIDE_MIN_WIDTH) return Breakpoint::Wide;
    return Breakpoint::Standard;
}

std::int32_t sidebar_width_for_breakpoint(Breakpoint bp) {
    return bp == Breakpoint::Compact ? COMPACT_SIDEBAR_WIDTH : build_profile().sidebar_width;
}

std::int32_t compute_main_width(std::int32_t screen_w, std::int32_t sidebar_w) {
    const std::int32_t w = screen_w - sidebar_w - build_profile().main_margin;
    // The main column never drops below 960, even when that exceeds what the screen leaves.
    return w < MIN_MAIN_WIDTH ? MIN_MAIN_WIDTH : w;
}

}  // namespace inkloom
