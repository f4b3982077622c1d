// inkloom's window under Xvfb with real X events (xdotool): on a German
// layout the letters are the keys' labels, not the US places. In the panel
// editor Ctrl and the key labelled Y undoes nothing while Ctrl and the key
// labelled Z undoes the stroke; at the question of New the key labelled Z
// answers nothing and the key labelled Y answers yes. And the window's
// layered parts keep clear of each other at 1280 x 800 and 800 x 600: the
// editor's adjustment panel ends above the bottom bar (its Export, Auto-All
// and autosave switch stay in view), and the toast lies clear of the
// editor's line of hints and of the help card's heading.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// The key names are X key symbols: xdotool presses the key that types the
// letter in the layout in force (the German Z lies where US has Y).
constexpr const char* GERMAN_KEYS_STEPS = R"sh(
keyboard_layout de
layout_types AB01 y && note 'German layout' || note 'the X server kept its layout'
start_window "$1" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
# No autosave: the typed idea stays unsaved until the question of New.
key ctrl+shift+a
wait_status 'Autosave: no'
key alt+4
wait_screen Panels
click btn_panel_draw
wait_box EditorCanvas
set -- $(box EditorCanvas)
cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
drag $((cx - r)) $cy $((cx + r)) $cy
# Ctrl and the key labelled Y undo nothing: Escape still asks about the stroke.
key ctrl+y
key Escape
wait_box ConfirmCard
note 'ctrl+y kept the stroke'
key n
wait_gone ConfirmCard
# Ctrl and the key labelled Z undo it: Escape closes the editor at once.
key ctrl+z
key Escape
wait_status 'Edit cancelled'
wait_gone EditorCanvas
note 'ctrl+z undid the stroke'
key F1
type_text x
key ctrl+n
wait_box ConfirmCard
key z
record_line status | grep -q 'Reset project' && give_up 'the key labelled Z answered the question'
note 'z answered nothing'
key y
wait_status 'Reset project'
note 'y answered yes'
stop
)sh";

TEST(Layout_Keys_Window, LettersAreTheLabelsOfTheUsersLayout) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    if (!run_process({"which", "setxkbmap"}).succeeded()) GTEST_SKIP() << "setxkbmap is not installed";
    test::Temp_Dir dir;
    ASSERT_TRUE(test::make_offline_comic(dir.path(), INKLOOM_BIN));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run =
        test::run_under_xvfb(test::window_session_script(GERMAN_KEYS_STEPS), INKLOOM_BIN, how, 1280, 800);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    if (walk.starts_with("the X server kept its layout")) GTEST_SKIP() << "the X server ignores setxkbmap";
    EXPECT_EQ(walk, "German layout\nctrl+y kept the stroke\nctrl+z undid the stroke\nz answered nothing\n"
                    "y answered yes\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
}

// The records with the toast showing: a new status pushed (Ctrl+Shift+A
// turns autosave off or on), then the record copied as soon as it shows what the
// step waits for, again until the copy holds the toast (on a busy machine
// its seconds may pass first); then a screenshot to look at.
constexpr const char* LAYERS_STEPS = R"sh(
REST_X=400
REST_Y=20
# toast_record NAME [help]: with "help" the status is pushed before "/"
# opens the help card (whose keys take no shortcut), which the next try
# closes first.
toast_record() {
  toast_until=$(( $(date +%s) + WAIT_SECONDS ))
  while :; do
    if has_box HelpCard; then key slash; wait_gone HelpCard; fi
    key ctrl+shift+a
    if [ "$2" = help ]; then key slash; wait_box HelpCard; fi
    cp "$RECORD" "toast_$1.boxes"
    grep -q '^Toast ' "toast_$1.boxes" && break
    [ "$(date +%s)" -lt "$toast_until" ] || give_up "a record of $1 with the toast"
  done
  shot "$1"
}
start_window "$1" gui
wait_box Root
# A window of the screen's size may still be moving into place when it
# first lays out: the pointer is moved again until the window sees it.
wait_until "xdotool mousemove $((REST_X + 1)) $REST_Y mousemove $REST_X $REST_Y; pointer_is $REST_X $REST_Y" \
  "the pointer in the window"
wait_drawn $(drawn_point)
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
key alt+5
wait_screen Layout
toast_record help help
key slash
wait_gone HelpCard
key alt+4
wait_screen Panels
click btn_panel_draw
wait_box EditorCanvas
key a
wait_box EditorAdjustPanel
toast_record editor
stop
echo done >> walk.txt
)sh";

::testing::AssertionResult apart(const std::string& record, const char* a, const char* b) {
    const test::Record_Box p = test::record_box(record, a);
    const test::Record_Box q = test::record_box(record, b);
    if (!p.found || !q.found) return ::testing::AssertionFailure() << "no box of " << a << " or " << b;
    if (p.x < q.x + q.w && q.x < p.x + p.w && p.y < q.y + q.h && q.y < p.y + p.h) {
        return ::testing::AssertionFailure() << a << " (" << p.x << "," << p.y << " " << p.w << "x" << p.h
                                             << ") overlaps " << b << " (" << q.x << "," << q.y << " " << q.w << "x"
                                             << q.h << ")";
    }
    return ::testing::AssertionSuccess();
}

class Layers_Window : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(Layers_Window, TheAdjustmentPanelAndTheToastHideNothing) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    const auto [w, h] = GetParam();
    test::Temp_Dir dir;
    ASSERT_TRUE(test::make_offline_comic(dir.path(), INKLOOM_BIN));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(LAYERS_STEPS), INKLOOM_BIN, how, w, h);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    ASSERT_NE(walk.find("done"), std::string::npos) << walk;

    const std::string editor = read_file(dir.file("toast_editor.boxes"));
    for (const char* button : {"btn_export", "btn_auto", "btn_autosave_toggle", "BottomBar"}) {
        EXPECT_TRUE(apart(editor, "EditorAdjustPanel", button));
        EXPECT_TRUE(apart(editor, "EditorCanvas", button));
    }
    EXPECT_TRUE(apart(editor, "Toast", "EditorHint"));
    EXPECT_TRUE(apart(read_file(dir.file("toast_help.boxes")), "Toast", "HelpHeader"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Layers_Window, ::testing::Values(std::pair{1280, 800}, std::pair{800, 600}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace inkloom
