/*
 * Checks how a window's size picks a breakpoint and which sidebar width each breakpoint gives.
 */
#include "shared/layout.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

// Height is tested first, so any height under 720 is Compact whatever the width. Otherwise width
// 1920 gives Wide and 1919 Standard.
TEST(Breakpoints, ClassifyWindowSizes) {
    struct Case {
        int w, h;
        Breakpoint bp;
    };
    const Case cases[] = {
        {2560, 700, Breakpoint::Compact},  // height is tested first
        {1920, 720, Breakpoint::Wide},
        {1919, 1080, Breakpoint::Standard},
        {800, 719, Breakpoint::Compact},
        {1280, 800, Breakpoint::Standard},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breakpoint(c.w, c.h), c.bp) << c.w << "x" << c.h;
        // is_compact sees only the height and must agree with the Compact case.
        EXPECT_EQ(is_compact(c.h), c.bp == Breakpoint::Compact);
    }
}

TEST(Breakpoints, ColumnWidths) {
    EXPECT_EQ(sidebar_width_for_breakpoint(Breakpoint::Compact), 52);
    EXPECT_EQ(sidebar_width_for_breakpoint(Breakpoint::Standard), 260);
    EXPECT_EQ(sidebar_width_for_breakpoint(Breakpoint::Wide), 260);
    // A value outside the enum gets the same 260 as Standard and Wide.
    EXPECT_EQ(sidebar_width_for_breakpoint(static_cast<Breakpoint>(9)), 260);
    EXPECT_EQ(compute_main_width(1024, 260), 960);
    EXPECT_EQ(compute_main_width(1920, 260), 1644);
}

}  // namespace
}  // namespace inkloom
