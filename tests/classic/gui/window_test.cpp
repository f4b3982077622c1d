// inkloom-classic's real window under Xvfb: it opens and draws its frame,
// F10 (Auto-All) walks the offline pipeline to an export, and SIGTERM ends
// the session with status 0.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;
using test::Temp_Dir;

// Waits for the window's first frames, holds F10 across a few frames, waits
// for the export, takes a screenshot and ends the program with SIGTERM.
const std::string AUTO_ALL_SESSION = std::string(test::WINDOW_DRIVING_PROCEDURES) +
                                     "\"$1\" gui > out.txt 2> err.txt &\n"
                                     "pid=$!\n"
                                     "timeout 60 xdotool search --sync --name 'inkloom gui' > /dev/null\n"
                                     "wait_colour 19 106 'srgb(180,182,255)'\n"  // the Story item's marker
                                     "xdotool mousemove 700 300\n"
                                     "hold_keys F10\n"
                                     "wait_file gui_export.pdf\n"
                                     "wait_colour 19 322 'srgb(180,182,255)'\n"  // the Export item's marker
                                     "shot shot.png\n"
                                     "kill -TERM $pid\n"
                                     "wait $pid\n"
                                     "echo $? > status.txt\n";

TEST(Classic_Window, AutoAllExportsAndSigtermEndsTheSession) {
    Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(AUTO_ALL_SESSION, INKLOOM_CLASSIC_BIN, dir.path());
    ASSERT_TRUE(run.succeeded()) << run.err;
    EXPECT_FALSE(test::file_exists(dir.file("timeouts.txt"))) << read_file(dir.file("timeouts.txt"));
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("gui_export.pdf")).rfind("%PDF", 0), 0u);

    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(test::pixel(shot, 20, 500), "srgb(18,18,24)");   // sidebar below the navigation card
    // The export moved to the Export screen: its navigation item is the active one.
    EXPECT_EQ(test::pixel(shot, 236, 106), "srgb(24,24,32)");
    EXPECT_EQ(test::pixel(shot, 19, 322), "srgb(180,182,255)");
    // The Export step's marker is drawn done once the export exists.
    EXPECT_EQ(test::pixel(shot, 874, 36), "srgb(52,211,153)");
}

}  // namespace
}  // namespace inkloom
