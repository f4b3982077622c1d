/*
 * Pins inkloom-lite's breakpoints and widths: any height under 860 is Compact even at width 1920,
 * a 1920x860 window is Wide and a 1919x860 one Standard, and the sidebar is 282 when Standard and
 * 52 when Compact.
 */
#include "shared/layout.h"
#include "shared/profile.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

TEST(LiteBreakpoints, TallerCompactWiderSidebarAndMargin) {
    EXPECT_STREQ(build_profile().program_name, "inkloom-lite");
    EXPECT_EQ(breakpoint(1920, 859), Breakpoint::Compact);
    EXPECT_EQ(breakpoint(1920, 860), Breakpoint::Wide);
    EXPECT_EQ(breakpoint(1919, 860), Breakpoint::Standard);
    EXPECT_TRUE(is_compact(859));
    EXPECT_EQ(sidebar_width_for_breakpoint(Breakpoint::Standard), 282);
    EXPECT_EQ(sidebar_width_for_breakpoint(Breakpoint::Compact), 52);
    EXPECT_EQ(compute_main_width(1920, 282), 1618);
    // A 1024-wide window still gives a main width of 960, more than 1024 minus 282, while 1920
    // gives exactly 1920 minus 282.
    EXPECT_EQ(compute_main_width(1024, 282), 960);
}

}  // namespace
}  // namespace inkloom
