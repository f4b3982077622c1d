// The real desktop window of inkloom and inkloom-lite under Xvfb: it opens,
// shows its frame, and ends with status 0 on SIGTERM; without a display the
// gui command fails.

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace inkloom {
namespace {

using test::offline_run;
using test::Program_Run;
using test::read_file;
using test::run_program;
using test::Temp_Dir;

// Starts the program's window on a fresh X server, waits until it has drawn
// a second's worth of frames (at most 20 s on a slow machine), takes a
// screenshot of the whole screen and ends the program with SIGTERM.
const char* const WINDOW_SESSION_SCRIPT =
    "\"$1\" gui > out.txt 2> err.txt &\n"
    "pid=$!\n"
    "i=0\n"
    "while [ $i -lt 200 ] && [ \"$(grep -c '^LAYOUT: ' err.txt)\" -lt 60 ]; do sleep 0.1; i=$((i+1)); done\n"
    "import -window root shot.png\n"
    "kill -TERM $pid\n"
    "wait $pid\n"
    "echo $? > status.txt\n";

std::string pixel(const std::string& image, int x, int y) {
    const Process_Result r = run_process(
        {"convert", image, "-format", "%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) + "}]", "info:"});
    return r.out;
}

struct Window_Case {
    const char* program;
    const char* sidebar;  // colour of the sidebar at (20, 400)
    const char* root;     // colour of the main area at (900, 400)
};

class Window_Test : public ::testing::TestWithParam<Window_Case> {};

TEST_P(Window_Test, OpensShowsTheFrameAndEndsOnSigterm) {
    const Window_Case& c = GetParam();
    Temp_Dir dir;
    const Process_Result run =
        run_program("xvfb-run", {"-a", "-s", "-screen 0 1280x800x24", "sh", "-c", WINDOW_SESSION_SCRIPT, "sh", c.program},
                    offline_run(dir.path()));
    ASSERT_TRUE(run.succeeded()) << run.err;

    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    const std::string out = read_file(dir.file("out.txt"));
    EXPECT_NE(out.find("GUI session ended\n"), std::string::npos) << out;
    EXPECT_NE(read_file(dir.file("err.txt")).find("LAYOUT: screen=1280x800 "), std::string::npos);

    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(pixel(shot, 20, 400), c.sidebar);
    EXPECT_EQ(pixel(shot, 900, 400), c.root);

    // Closing the window saves nothing.
    EXPECT_EQ(test::folder_entries(dir.path()),
              (std::vector<std::string>{"err.txt", "out.txt", "shot.png", "status.txt"}));
}

INSTANTIATE_TEST_SUITE_P(Programs, Window_Test,
                         ::testing::Values(Window_Case{INKLOOM_BIN, "srgb(14,14,22)", "srgb(10,10,15)"},
                                           Window_Case{INKLOOM_LITE_BIN, "srgb(18,18,26)", "srgb(13,13,18)"}));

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
