// inkloom's window under Xvfb, with pointer events sent by the X server
// (xdotool) while the window is stopped with SIGSTOP, so that it reads them
// in one frame once it goes on: on the Panels screen of 60 panels, three
// wheel notches and a click in one frame select the row that three slow
// notches and a click select.

#include <gtest/gtest.h>

#include <string>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

constexpr const char* PANELS_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
key alt+4
wait_screen Panels
wait_box panel_row_8
set -- $(box panel_row_8)
x=$(( $3 + $5 / 2 )); y=$(( $4 + $6 / 2 )); top=$4
row_top() { box panel_row_8 | awk '{ print $4 }'; }
point_at $x $y
# Slowly: a notch at a time, each until the list moved.
for k in 1 2 3; do
  t=$(row_top)
  xdotool click 5
  wait_until "[ \"\$(row_top)\" != '$t' ]" "notch $k"
done
click_at $x $y
wait_status 'Viewing panel'
slow=$(record_line status)
note "slow: $slow"
# Back at the top, another row chosen.
for k in 1 2 3; do
  t=$(row_top)
  xdotool click 4
  wait_until "[ \"\$(row_top)\" != '$t' ]" "notch $k up"
done
[ "$(row_top)" = "$top" ] || give_up "the list is not back at its top"
click panel_row_2
wait_status 'Viewing panel 3/60'
point_at $x $y
n=$(seen 4)
kill -STOP "$pid"
xdotool click 5 click 5 click 5 click 1
kill -CONT "$pid"
wait_until "seen_at_least 4 $((n + 1))" "the click after three notches"
wait_until "[ \"\$(record_line status)\" != 'Viewing panel 3/60' ]" "the click's selection"
note "fast: $(record_line status)"
stop
)sh";

TEST(Stalled_Pointer_Window, ThreeNotchesAndAClickOfOneFrameSelectWhatSlowOnesSelect) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), test::scripted(6, 10))));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back("TMPDIR", dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(PANELS_STEPS), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const std::size_t slow = walk.find("slow: ");
    const std::size_t fast = walk.find("fast: ");
    ASSERT_TRUE(slow != std::string::npos && fast != std::string::npos) << walk;
    const std::string slow_status = walk.substr(slow + 6, walk.find('\n', slow) - slow - 6);
    const std::string fast_status = walk.substr(fast + 6, walk.find('\n', fast) - fast - 6);
    EXPECT_NE(slow_status.find("Viewing panel"), std::string::npos) << walk;
    EXPECT_NE(slow_status, "Viewing panel 9/60") << "the slow notches moved the list";
    EXPECT_EQ(fast_status, slow_status);
}

}  // namespace
}  // namespace inkloom
