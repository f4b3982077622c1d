// A minimised window of inkloom or inkloom-lite under Xvfb and a window
// manager keeps running its frames: an autosave that falls due while the
// window is minimised is written, and SIGTERM ends the session and its children.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

// Ctrl+S saves, Ctrl+7 makes the autosave interval 15 s (a window setting,
// no change to the project), and the mode switch changes the project; each
// key and click is held until the window has read it.
const std::string MINIMISED_SESSION = test::minimised_autosave_session(
    "wait_window\n", "key ctrl+s\nwait_file gui_project.comic.json\n",
    "key ctrl+7\nwait_status 'Autosave interval: 15s'\nclick btn_mode_pro\nwait_status 'Mode: Professional'\n");

class Minimised_Window_Test : public ::testing::TestWithParam<const char*> {};

TEST_P(Minimised_Window_Test, AutosavesWhenDueAndEndsOnSigterm) {
    test::Temp_Dir dir;
    const Process_Result run = test::run_under_xvfb(MINIMISED_SESSION, GetParam(), dir.path());
    test::expect_minimised_autosave_run(run, dir.path());
}

INSTANTIATE_TEST_SUITE_P(Programs, Minimised_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
