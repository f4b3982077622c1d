// F12 and Ctrl+F12 in a real window of inkloom and inkloom-lite under Xvfb
// write no file: F12 is the window's own key (it selects the project path
// field), and nothing of the window's libraries may take a screenshot on it,
// neither into the working folder nor beside the program.

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

// Each key held until the window has read its press and its release.
const std::string CAPTURE_KEYS_SESSION =
    test::no_new_files_session("start_window \"$1\" gui\nwait_window\n", "key F12\nkey ctrl+F12\nkey F12\n");

class Capture_Keys_Window_Test : public ::testing::TestWithParam<const char*> {};

TEST_P(Capture_Keys_Window_Test, WriteNoFile) {
    test::Temp_Dir dir;
    test::expect_no_new_files_run(test::run_under_xvfb(CAPTURE_KEYS_SESSION, GetParam(), dir.path()), dir.path());
}

INSTANTIATE_TEST_SUITE_P(Programs, Capture_Keys_Window_Test, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "inkloom" : "inkloom_lite");
                         });

}  // namespace
}  // namespace inkloom
