// inkloom-classic's real window under Xvfb: it opens and draws its frame,
// F10 (Auto-All) walks the offline pipeline to an export beside the frame,
// its screen following the steps, and SIGTERM ends the session with status 0.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;
using test::Temp_Dir;

// Waits until the window shows its Story screen, holds F10 until the
// export is written and the header shows the Export step done, waits until
// the screen has followed to the Export screen (a slow machine may show the
// step done a frame before), takes a screenshot and ends the program with
// SIGTERM.
const std::string AUTO_ALL_SESSION = test::window_session_script(
    "start_window \"$1\" gui\n"
    "wait_colour 19 106 'srgb(180,182,255)'\n"  // the Story item's marker
    "xdotool mousemove 700 300\n"
    "hold_until F10 \"[ -s gui_export.pdf ] && screen_colour_is 874 36 'srgb(52,211,153)'\" 'the export'\n"
    "wait_colour 19 322 'srgb(180,182,255)'\n"  // the Export item's marker: the screen followed
    "import -window root shot.png\n"
    "stop\n");

TEST(Classic_Window, AutoAllExportsAndSigtermEndsTheSession) {
    Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(AUTO_ALL_SESSION, INKLOOM_CLASSIC_BIN, dir.path());
    ASSERT_TRUE(run.succeeded()) << run.err;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n");
    EXPECT_NE(read_file(dir.file("out.txt")).find("GUI session ended\n"), std::string::npos);
    EXPECT_EQ(read_file(dir.file("gui_export.pdf")).rfind("%PDF", 0), 0u);

    const std::string shot = dir.file("shot.png");
    EXPECT_EQ(test::pixel(shot, 20, 500), "srgb(18,18,24)");   // sidebar below the navigation card
    // The steps ended beside the frame, the user staying where each started:
    // the screen followed them to the Export screen.
    EXPECT_NE(test::pixel(shot, 19, 106), "srgb(180,182,255)");
    EXPECT_EQ(test::pixel(shot, 19, 322), "srgb(180,182,255)");
    // The Export step's marker is drawn done once the export exists.
    EXPECT_EQ(test::pixel(shot, 874, 36), "srgb(52,211,153)");
}

}  // namespace
}  // namespace inkloom
