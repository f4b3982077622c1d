// The real windows of inkloom and inkloom-lite under Xvfb, with a question
// and the keys and presses of one frame: the events are sent while the
// window is stopped with SIGSTOP, so that it reads them in one frame once it
// goes on. Ctrl+N with unsaved work and a press where Confirm will show
// leave the question open and the project as it was; the window's close
// request with "ny", or with a press where Confirm will show, in one frame
// keeps the window and the work: its question shows and takes none of what
// was made before it showed.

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

constexpr const char* QUESTION_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
# No autosave: the work stays unsaved.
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
yes_at=$(box confirm_yes | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
# Ctrl+N and a press there, in one frame: the press was made before the
# question showed and answers nothing.
point_at $yes_at
n=$(seen 3)
kill -STOP "$pid"
xdotool key ctrl+n; xdotool mousedown 1
kill -CONT "$pid"
wait_until "seen_at_least 3 $((n + 1))" "the press taken"
xdotool mouseup 1
wait_box ConfirmCard
[ "$(record_line status)" = 'Confirm reset?' ] || give_up "the press answered: $(record_line status)"
note 'the press answered nothing'
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
# The close request and "ny" in one frame: made before its question
# showed, they answer nothing; the window, the work and the question stay.
key ctrl+shift+x
wait_status 'Copied export path'
n=$(seen 1)
kill -STOP "$pid"
close_window; xdotool type --delay 0 ny
kill -CONT "$pid"
wait_until "seen_at_least 1 $((n + 2))" "n and y taken"
wait_box ConfirmCard
asked=$(record_line status)
case $asked in 'Cancelled'*) give_up "the keys answered: $asked" ;; esac
quit_at=$(box confirm_yes | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
note 'the close request kept its question'
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
# The close request and a press where its Confirm will show, in one frame.
point_at $quit_at
n=$(seen 3)
kill -STOP "$pid"
close_window; xdotool mousedown 1
kill -CONT "$pid"
wait_until "seen_at_least 3 $((n + 1))" "the press taken"
xdotool mouseup 1
wait_box ConfirmCard
[ "$(record_line status)" = "$asked" ] || give_up "the press answered: $(record_line status)"
note 'the press answered nothing'
key n
wait_status 'Cancelled destructive action'
wait_gone ConfirmCard
key ctrl+s
wait_status 'Saved project'
stop
)sh";

class Question_Frame_Window : public ::testing::TestWithParam<const char*> {};

TEST_P(Question_Frame_Window, WhatWasMadeBeforeAQuestionShowedAnswersNothing) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), test::laid_out(test::scripted(1, 2)))));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(QUESTION_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "the press answered nothing\nthe close request kept its question\nthe press answered nothing\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.story_idea, "a") << "the project was kept, and nothing of the answers typed";
    EXPECT_FALSE(saved.value.script.pages.empty());
}

INSTANTIATE_TEST_SUITE_P(Programs, Question_Frame_Window, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).ends_with("lite") ? "inkloom_lite" : "inkloom";
                         });

}  // namespace
}  // namespace inkloom
