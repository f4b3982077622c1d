// inkloom-classic's window minimised under Xvfb and a window manager keeps
// running its frames: an autosave that falls due while the window is
// minimised is written, and SIGTERM ends the session and its children.

#include <gtest/gtest.h>

#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

// The window shows its Story screen; Ctrl+S is held until the project file
// is there, Ctrl+7 (the autosave interval 15 s, which marks the project
// changed) until the status card's Dirty badge changes.
std::string minimised_session() {
    const classic::Classic_Frame_Values fv = classic::frame_geometry(1280, 800);
    const classic::Classic_Controls c = classic::build_controls(fv);
    const std::string dirty_badge = "300 " + std::to_string(fv.lower_y - classic::STATUS_CARD_ABOVE + 134) + " 118 22";
    return test::minimised_autosave_session(
        "wait_colour " + test::nav_marker(c, 0) + " '" + test::CLASSIC_NAV_MARKER + "'\nxdotool mousemove 700 300\n",
        "hold_until ctrl+s '[ -s gui_project.comic.json ]' 'the saved project'\n",
        "clean=$(region_mark " + dirty_badge + ")\n"
        "hold_until ctrl+7 \"[ \\\"\\$(region_mark " + dirty_badge + ")\\\" != '$clean' ]\" 'the Dirty badge'\n");
}

TEST(Classic_Minimised_Window, AutosavesWhenDueAndEndsOnSigterm) {
    test::Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(minimised_session(), INKLOOM_CLASSIC_BIN, dir.path());
    test::expect_minimised_autosave_run(run, dir.path());
}

}  // namespace
}  // namespace inkloom
