// SIGTERM while inkloom-classic's window waits for a child program: the
// export's archiver (a stand-in that would sleep for ten minutes) is ended
// with the session, which ends with status 0 and "GUI session ended", and
// no archive is left.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// CBZ chosen (until the window shows it chosen), F10 (Auto-All: the offline
// pipeline to an export) held until the archiver runs, SIGTERM while it
// (a stand-in that would sleep for ten minutes) runs, then at most a minute
// for the program to end.
std::string sigterm_during_child_session(const classic::Classic_Controls& c) {
    std::string s = test::classic_session_start(c) +
                    "click_until " + test::fill_of(c.cbz_format_btn) + " " + test::choice_inside(c.cbz_format_btn) +
                    " '" + test::CLASSIC_ACCENT + "'\n"
                    "xdotool mousemove 700 300\n"
                    "hold_until F10 '[ -s child.pid ]' 'the archiver'\n"
                    "stop\n"
                    "child_ends $(cat child.pid) 'the child'\n"
                    "echo done >> walk.txt\n";
    return test::window_session_script(s);
}

TEST(Classic_Child_Wait_Window, SigtermEndsTheWaitTheChildAndTheSession) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(1280, 1024));
    test::Temp_Dir dir;
    std::filesystem::create_directories(dir.file("bin"));
    test::write_pid_noting_script(dir.file("bin/python3"), dir.file("child.pid"), "exec sleep 600\n");
    test::Program_Run how;
    how.cwd = dir.path();
    how.unset_env = {"_", "DEEPSEEK_API_KEY", "FAL_API_KEY", "DEEPSEEK_BASE_URL"};
    how.set_env = {{"PATH", test::path_with_first(dir.file("bin"))},
                   {"TMPDIR", dir.path()}};
    const Process_Result run = test::run_under_xvfb(sigterm_during_child_session(c), INKLOOM_CLASSIC_BIN, how, 1280, 1024);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
    EXPECT_FALSE(test::file_exists(dir.file("gui_export.cbz")));
}

}  // namespace
}  // namespace inkloom
