// SIGTERM while inkloom-classic's window waits for a child program: the
// script service's curl (a stand-in that would sleep for ten minutes) is
// ended with the session, which ends with status 0 and "GUI session ended".

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

std::string centre(const Rectangle& r) {
    return std::to_string(static_cast<int>(r.x + r.width / 2)) + " " + std::to_string(static_cast<int>(r.y + r.height / 2));
}

// The idea typed, the DeepSeek script source chosen, the script button
// pressed (and held: the window is not drawing while it waits), SIGTERM
// once the stand-in curl runs, then at most a minute for the program to end.
std::string sigterm_during_child_session(const classic::Classic_Controls& c) {
    std::string s = std::string(test::WINDOW_DRIVING_PROCEDURES);
    s += "\"$1\" gui > out.txt 2> err.txt &\n"
         "pid=$!\n"
         "timeout 60 xdotool search --sync --name 'inkloom gui' > /dev/null\n"
         "wait_colour 19 106 'srgb(180,182,255)'\n"  // the Story item's marker
         "click_at " + centre(c.idea_rec) + "\n"
         "xdotool type --delay 30 'A service that never answers'\n"
         "for try in 1 2 3; do\n"
         "  click_at " + centre(c.script_src_deepseek_btn) + "\n"
         "  xdotool mousemove " + centre(c.script_btn) + " mousedown 1\n"
         "  n=0; while [ $n -lt 200 ] && [ ! -s child.pid ]; do sleep 0.1; n=$((n+1)); done\n"
         "  [ -s child.pid ] && break\n"
         "  xdotool mouseup 1\n"
         "done\n"
         "[ -s child.pid ] || echo 'no script request' >> walk.txt\n"
         "kill -TERM $pid\n"
         "n=0; while kill -0 $pid 2> /dev/null && [ $n -lt 1200 ]; do sleep 0.05; n=$((n+1)); done\n"
         "kill -0 $pid 2> /dev/null && { echo 'still running a minute after SIGTERM' >> walk.txt; kill -KILL $pid; }\n"
         "wait $pid\n"
         "echo $? > status.txt\n"
         "xdotool mouseup 1\n"
         "kill -0 $(cat child.pid) 2> /dev/null && echo 'the child outlived the session' >> walk.txt\n"
         "echo done >> walk.txt\n";
    return s;
}

TEST(Classic_Child_Wait_Window, SigtermEndsTheWaitTheChildAndTheSession) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(1280, 800));
    test::Temp_Dir dir;
    std::filesystem::create_directories(dir.file("bin"));
    test::write_script(dir.file("bin/curl"), "echo $$ > '" + dir.file("child.pid.part") + "'\nmv '" +
                                                 dir.file("child.pid.part") + "' '" + dir.file("child.pid") +
                                                 "'\nexec sleep 600\n");
    test::Program_Run how;
    how.cwd = dir.path();
    how.unset_env = {"_", "FAL_API_KEY"};
    how.set_env = {{"DEEPSEEK_API_KEY", "sk-never-answered"},
                   {"DEEPSEEK_BASE_URL", "http://127.0.0.1:9"},
                   {"PATH", test::path_with_first(dir.file("bin"))},
                   {"TMPDIR", dir.path()}};
    const Process_Result run = test::run_under_xvfb(sigterm_during_child_session(c), INKLOOM_CLASSIC_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
}

}  // namespace
}  // namespace inkloom
