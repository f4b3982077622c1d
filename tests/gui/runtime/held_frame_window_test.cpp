// The real windows of inkloom and inkloom-lite under Xvfb, held by a
// debugger inside the frame that opens a question (gdb, with a breakpoint
// where the question is asked): a press made meanwhile, where Confirm will
// show, was made while the picture before that frame was on screen, and
// answers nothing. The window reads it just before it swaps in the frame's
// picture; had it read it after, it would judge the press against the
// question that picture shows. Ctrl+N with unsaved work, the window's close
// request and, in the panel editor, Esc with a stroke not yet committed
// each keep their question open, the work as it was and the window; the
// question then takes the answer made while it shows. (A stopped window
// cannot show this: every event sent while it is stopped comes in one poll.)

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapters/storage.h"
#include "editor/rgba_image.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "shared/process.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

// `held_press WHAT` makes WHAT (shell words) while gdb holds the window in
// the function that opens the question, and a left press at the pointer
// while it is held, then lets it go on; once the window has taken the
// press, the button goes up. The X server has the press before the
// window goes on: xdotool's next request is a round trip behind it.
constexpr const char* HELD_PRESS = R"sh(
held_press() {
  hold_in inkloom::request_confirmation
  n=$(seen 3)
  eval "$1"
  wait_held
  xdotool mousedown 1
  xdotool getmouselocation > /dev/null
  let_go
  wait_until "seen_at_least 3 $((n + 1))" "the press taken"
  xdotool mouseup 1
  wait_until "seen_at_least 4 $((n + 1))" "the release taken"
}
confirm_at() { box confirm_yes | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }'; }
)sh";

constexpr const char* QUESTION_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
key F1
wait_screen Story
key ctrl+BackSpace
wait_status 'Cleared selected field'
type_text a
# Where Confirm shows: asked once, answered no.
key ctrl+n
wait_box confirm_yes
yes_at=$(confirm_at)
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
point_at $yes_at
held_press "xdotool key ctrl+n"
wait_box ConfirmCard
[ "$(record_line status)" = 'Confirm reset?' ] || give_up "the press answered: $(record_line status)"
note 'Ctrl+N: the press answered nothing'
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
# The close request: its Confirm, then a press there made while the frame
# that asks is held.
close_window
wait_box confirm_yes
quit_at=$(confirm_at)
asked=$(record_line status)
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
point_at $quit_at
held_press close_window
wait_box ConfirmCard
[ "$(record_line status)" = "$asked" ] || give_up "the press answered: $(record_line status)"
kill -0 "$pid" || give_up 'the window ended'
note 'close request: the press answered nothing'
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
key ctrl+s
wait_status 'Saved project'
stop
)sh";

// The panel editor on p1's picture, a stroke drawn and not committed: Esc
// asks whether to drop it.
constexpr const char* EDITOR_STEPS = R"sh(
REST_X=20
REST_Y=400
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
key alt+4
wait_screen Panels
click btn_panel_draw
wait_box EditorCanvas
edit_is() { [ "$(record_line editor_edit)" = "$1" ]; }
wait_until "edit_is '0 0 100 0'" "the editor open"
set -- $(box EditorCanvas)
x=$(( $3 + $5 / 2 )); y=$(( $4 + $6 / 2 ))
drag $((x - 30)) $y $((x + 30)) $y
wait_until "edit_is '1 1 100 0'" "the stroke"
key Escape
wait_box confirm_yes
yes_at=$(confirm_at)
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
point_at $yes_at
held_press "xdotool key Escape"
wait_box ConfirmCard
[ "$(record_line status)" = 'Confirm cancel edit?' ] || give_up "the press answered: $(record_line status)"
wait_box EditorCanvas
edit_is '1 1 100 0' || give_up "the edit changed: $(record_line editor_edit)"
note 'Esc: the press answered nothing'
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
edit_is '1 1 100 0' || give_up "the edit changed: $(record_line editor_edit)"
note 'the stroke kept'
stop
)sh";

std::string missing_program() {
    if (std::string missing = test::missing_window_program(); !missing.empty()) return missing;
    return run_process({"which", "gdb"}).succeeded() ? "" : "gdb";
}

class Held_Frame_Window : public ::testing::TestWithParam<const char*> {};

TEST_P(Held_Frame_Window, APressMadeWhileTheFrameThatAsksIsComputedAnswersNothing) {
    if (const std::string missing = missing_program(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
    test::Temp_Dir dir;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), test::laid_out(test::scripted(1, 2)))));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(
        test::window_session_script(std::string(HELD_PRESS) + QUESTION_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "Ctrl+N: the press answered nothing\nclose request: the press answered nothing\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.story_idea, "a") << "the project was kept";
    EXPECT_FALSE(saved.value.script.pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, Held_Frame_Window, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).ends_with("lite") ? "inkloom_lite" : "inkloom";
                         });

TEST(Held_Frame_Editor_Window, APressMadeWhileEscAsksAboutTheEditAnswersNothing) {
    if (const std::string missing = missing_program(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
    constexpr int IMAGE_W = 64;
    constexpr int IMAGE_H = 48;
    test::Temp_Dir dir;
    std::filesystem::create_directories(dir.file("in"));
    test::write_file(dir.file("in/p1.png"), encode_png(make_rgba_image(IMAGE_W, IMAGE_H, WHITE)));
    Comic_State state = test::scripted(1, 1);
    state.panel_images["p1"] = Panel_Image{.url = "file://" + dir.file("in/p1.png"), .width = IMAGE_W, .height = IMAGE_H};
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(
        test::window_session_script(std::string(HELD_PRESS) + EDITOR_STEPS), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "Esc: the press answered nothing\nthe stroke kept\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
}

}  // namespace
}  // namespace inkloom
