// The real desktop window of inkloom and inkloom-lite under Xvfb: it opens,
// shows its frame, and ends with status 0 on SIGTERM; without a display the
// gui command fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gui/runtime/window.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::offline_run;
using test::Program_Run;
using test::read_file;
using test::run_program;
using test::Temp_Dir;

// A window session ended by the user's Escape, held until the program ends,
// with the pointer over the window so that it has the keyboard.
const std::string ESCAPE_SESSION_SCRIPT = test::window_session_script(
    "start_window \"$1\" gui\n"
    "wait_window\n"
    "xdotool keydown Escape\n"
    "wait_end\n"
    "xdotool keyup Escape\n");

struct Window_Case {
    const char* program;
    int sidebar_w;        // the sidebar's width at rest in a 1280 x 800 window
    const char* sidebar;  // colour of the sidebar at (20, 400)
    const char* root;     // colour of the main area's right margin at (1272, 400)
};

class Window_Test : public ::testing::TestWithParam<Window_Case> {};

TEST_P(Window_Test, OpensShowsTheFrameAndEndsOnSigterm) {
    const Window_Case& c = GetParam();
    Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(test::window_screenshot_session(c.sidebar_w), c.program, dir.path());
    ASSERT_TRUE(run.succeeded()) << run.err;

    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    const std::string out = read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("GUI session ended\n"), std::string::npos) << out;
    // The layout trace: a line on the first frame, then one only when it changes.
    std::vector<std::string> trace;
    std::istringstream err(read_file(dir.file("err.txt")));
    for (std::string line; std::getline(err, line);) {
        if (line.starts_with("LAYOUT: ")) trace.push_back(line);
    }
    ASSERT_FALSE(trace.empty());
    EXPECT_TRUE(trace.front().starts_with("LAYOUT: screen=1280x800 ")) << trace.front();
    EXPECT_NE(trace.back().find(" sidebar_anim=" + std::to_string(c.sidebar_w) + " "), std::string::npos)
        << trace.back();
    EXPECT_EQ(std::adjacent_find(trace.begin(), trace.end()), trace.end());

    const std::string shot = dir.file("shot_window.png");
    EXPECT_EQ(test::pixel(shot, 20, 400), c.sidebar);
    EXPECT_EQ(test::pixel(shot, 1272, 400), c.root);

    // Closing the window saves nothing: the folder holds the session's own files.
    EXPECT_EQ(test::folder_entries(dir.path()),
              (std::vector<std::string>{"boxes.txt", "err.txt", "out.txt", "shot_window.boxes", "shot_window.png",
                                        "status.txt", "walk.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, Window_Test,
                         ::testing::Values(Window_Case{INKLOOM_BIN, 260, "srgb(14,14,22)", "srgb(10,10,15)"},
                                           Window_Case{INKLOOM_LITE_BIN, 52, "srgb(18,18,26)", "srgb(13,13,18)"}),
                         [](const ::testing::TestParamInfo<Window_Case>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

// A window test leaves nothing in the user's home: Mesa's shader cache, by
// default under ~/.cache, goes to the run's own folder.
TEST(Window_Escape, EscapeWithNothingOpenEndsTheSession) {
    Temp_Dir dir;
    Temp_Dir home;
    Program_Run how = offline_run(dir.path());
    how.set_env.emplace_back("HOME", home.path());
    how.unset_env.push_back("XDG_CACHE_HOME");
    const Process_Result run = test::run_under_xvfb(ESCAPE_SESSION_SCRIPT, INKLOOM_BIN, how);
    ASSERT_TRUE(run.succeeded()) << run.err;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(home.file(".cache/mesa_shader_cache")));
    EXPECT_FALSE(std::filesystem::exists(home.file(".cache/mesa_shader_cache_db")));
}

TEST(Window_Display, WhenNoWindowCanBeSeen) {
    EXPECT_FALSE(missing_display_reason(nullptr, nullptr).empty());
    EXPECT_FALSE(missing_display_reason("", "").empty());
    EXPECT_TRUE(missing_display_reason(":0", nullptr).empty());
    EXPECT_TRUE(missing_display_reason(nullptr, "wayland-0").empty());
    for (const char* unseen : {"offscreen", "dummy"}) EXPECT_FALSE(unseen_driver_reason(unseen).empty()) << unseen;
    for (const char* seen : {"x11", "wayland", "kmsdrm"}) EXPECT_TRUE(unseen_driver_reason(seen).empty()) << seen;
}

TEST(Window_Without_Display, GuiFailsWithAClearMessage) {
    for (const char* program : {INKLOOM_BIN, INKLOOM_LITE_BIN}) {
        Temp_Dir dir;
        Program_Run how = offline_run(dir.path());
        how.unset_env.push_back("DISPLAY");
        how.unset_env.push_back("WAYLAND_DISPLAY");
        const Process_Result run = run_program(program, {"gui"}, how);
        EXPECT_EQ(run.exit_code, 1) << program;
        EXPECT_NE(run.err.find("cannot open the desktop window: no display"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("GUI session ended"), std::string::npos);
    }
}

}  // namespace
}  // namespace inkloom
