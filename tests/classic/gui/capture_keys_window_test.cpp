// F12 and Ctrl+F12 in inkloom-classic's real window under Xvfb write no
// file: F12 is the window's own key (it selects the project path field), and
// nothing of the window's libraries may take a screenshot on it, neither
// into the working folder nor beside the program. The window keeps no
// record: each key is held until the field it selects shows selected.

#include <gtest/gtest.h>

#include <string>

#include "classic/gui/controls.h"
#include "classic/gui/window_state.h"
#include "classic_window_points.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

constexpr int SCREEN_W = 1280;
constexpr int SCREEN_H = 1024;

TEST(Classic_Capture_Keys_Window, WriteNoFile) {
    const classic::Classic_Controls c = classic::build_controls(classic::frame_geometry(SCREEN_W, SCREEN_H));
    // F1 selects the idea field between the presses, so that each F12 press
    // shows as a change.
    const std::string presses = test::select_field("F1", c.idea_rec) + test::select_field("ctrl+F12", c.project_rec) +
                                test::select_field("F1", c.idea_rec) + test::select_field("F12", c.project_rec);
    test::Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(
        test::no_new_files_session(test::classic_session_start(c), presses), INKLOOM_CLASSIC_BIN, dir.path(),
        SCREEN_W, SCREEN_H);
    test::expect_no_new_files_run(run, dir.path());
}

}  // namespace
}  // namespace inkloom
