// SIGTERM while the window of inkloom or inkloom-lite waits for a child
// program: the script service's curl (a stand-in that would sleep for ten
// minutes) is ended with the session, which ends with status 0 and "GUI
// session ended".

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/runtime/element_boxes.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// The idea typed, the script button pressed (and held: the window is not
// drawing while it waits), SIGTERM once the stand-in curl runs, then at
// most a minute for the program to end.
std::string sigterm_during_child_session() {
    return test::window_session_script(
        "start_window \"$1\" gui\n"
        "wait_window\n"
        "wait_box field_idea\n"
        "click field_idea\n"
        "type_text 'A service that never answers'\n"
        "wait_box btn_script\n"
        "point_at $(box btn_script | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')\n"
        "xdotool mousedown 1\n"
        "wait_until '[ -s child.pid ]' 'the script request'\n"
        "stop\n"
        "xdotool mouseup 1\n"
        "child_ends $(cat child.pid) 'the child'\n"
        "echo done >> walk.txt\n");
}

class Child_Wait_Window_Test : public ::testing::TestWithParam<const char*> {};

TEST_P(Child_Wait_Window_Test, SigtermEndsTheWaitTheChildAndTheSession) {
    test::Temp_Dir dir;
    std::filesystem::create_directories(dir.file("bin"));
    test::write_pid_noting_script(dir.file("bin/curl"), dir.file("child.pid"), "exec sleep 600\n");
    test::Program_Run how;
    how.cwd = dir.path();
    how.unset_env = {"_", "FAL_API_KEY"};
    how.set_env = {{"DEEPSEEK_API_KEY", "sk-never-answered"},
                   {"DEEPSEEK_BASE_URL", "http://127.0.0.1:9"},
                   {"PATH", test::path_with_first(dir.file("bin"))},
                   {"TMPDIR", dir.path()},
                   {ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt")}};
    const Process_Result run = test::run_under_xvfb(sigterm_during_child_session(), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Programs, Child_Wait_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
