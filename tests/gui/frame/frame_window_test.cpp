// The frame of inkloom and inkloom-lite drawn in a real window under Xvfb,
// at a screen size of each breakpoint: the sidebar's width and the colours
// of the sidebar, the two bars and their separators at known pixels.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::pixel;

struct Frame_Colors {
    const char* root;
    const char* sidebar;
    const char* bar;
    const char* separator;
    int pipeline_height;
    int bottom_height;
};

constexpr Frame_Colors INKLOOM_COLORS{"srgb(10,10,15)", "srgb(14,14,22)", "srgb(16,16,24)", "srgb(24,24,38)", 50, 48};
constexpr Frame_Colors LITE_COLORS{"srgb(13,13,18)", "srgb(18,18,26)", "srgb(22,22,32)", "srgb(36,36,52)", 54, 50};

struct Window_Frame_Case {
    const char* name;
    const char* program;
    int w, h;
    int sidebar_w;
    const Frame_Colors* colors;
};

void PrintTo(const Window_Frame_Case& c, std::ostream* os) { *os << c.name; }

class Frame_Window_Test : public ::testing::TestWithParam<Window_Frame_Case> {};

TEST_P(Frame_Window_Test, SidebarAndBarsAtKnownPixels) {
    const Window_Frame_Case& c = GetParam();
    const Frame_Colors& k = *c.colors;
    test::Temp_Dir dir;
    const Process_Result run =
        test::run_under_xvfb(test::window_screenshot_session(c.sidebar_w), c.program, dir.path(), c.w, c.h);
    ASSERT_TRUE(run.succeeded()) << run.err;
    ASSERT_EQ(test::read_file(dir.file("status.txt")), "0\n");
    const std::string shot = dir.file("shot_window.png");
    const int mid = c.h / 2;
    // The sidebar, up to its width, then the main column's background.
    EXPECT_EQ(pixel(shot, 4, mid), k.sidebar);
    EXPECT_EQ(pixel(shot, c.sidebar_w - 3, mid), k.sidebar);
    EXPECT_EQ(pixel(shot, c.sidebar_w + 3, mid), k.root);
    // The pipeline bar over its separator line; the bottom bar under its own.
    const int x = c.sidebar_w + 6;
    EXPECT_EQ(pixel(shot, x, 4), k.bar);
    EXPECT_EQ(pixel(shot, x, k.pipeline_height - 1), k.separator);
    EXPECT_EQ(pixel(shot, x, k.pipeline_height + 1), k.root);
    EXPECT_EQ(pixel(shot, x, c.h - k.bottom_height), k.separator);
    EXPECT_EQ(pixel(shot, x, c.h - 4), k.bar);
    EXPECT_EQ(pixel(shot, x, c.h - k.bottom_height - 2), k.root);
}

INSTANTIATE_TEST_SUITE_P(
    Breakpoints, Frame_Window_Test,
    ::testing::Values(Window_Frame_Case{"inkloom_compact", INKLOOM_BIN, 1280, 700, 52, &INKLOOM_COLORS},
                      Window_Frame_Case{"inkloom_standard", INKLOOM_BIN, 1280, 800, 260, &INKLOOM_COLORS},
                      Window_Frame_Case{"inkloom_wide", INKLOOM_BIN, 1920, 1080, 260, &INKLOOM_COLORS},
                      Window_Frame_Case{"lite_compact", INKLOOM_LITE_BIN, 1280, 800, 52, &LITE_COLORS},
                      Window_Frame_Case{"lite_standard", INKLOOM_LITE_BIN, 1280, 900, 282, &LITE_COLORS},
                      Window_Frame_Case{"lite_wide", INKLOOM_LITE_BIN, 1920, 1080, 282, &LITE_COLORS}),
    [](const ::testing::TestParamInfo<Window_Frame_Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkloom
