// The real window of inkloom under Xvfb, through what changes the window's
// texts after a frame's layout was declared and before it is drawn: a
// panel image that fails to load is reported on the status line in the
// frame that first shows it, characters are typed into a panel's prompt
// field, and the last of them go to the window with the click on Save
// Prompt that changes the status line (sent while the window is stopped
// with SIGSTOP, so that it reads them in one frame once it goes on): the
// saved prompt holds them, typed before the click took the text. Every
// frame draws what the window declared; in a sanitizer build a read of
// freed text fails the test (run_program reads the window's reports).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "adapters/storage.h"
#include "gui/runtime/element_boxes.h"
#include "gui/sample_projects.h"
#include "support/test_support.h"
#include "support/window_session.h"

namespace inkloom {
namespace {

using test::read_file;

constexpr const char* TYPED = "the lamp room at night, rain on the glass";
constexpr const char* TYPED_WITH_THE_CLICK = " again";

constexpr const char* SESSION_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
# No autosave: its news would hide the click's on the status line.
key ctrl+shift+a
wait_status 'Autosave: no'
key alt+4
wait_screen Panels
wait_box panel_card_p1
wait_status 'Panel p1 image failed to load: '
click btn_panel_edit
wait_box btn_panel_save
type_text "$TYPED"
point_at $(box btn_panel_save | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
n=$(seen 3)
c=$(seen 5)
kill -STOP "$pid"
xdotool type --delay 0 "$TYPED_WITH_THE_CLICK"; xdotool mousedown 1
kill -CONT "$pid"
wait_until "seen_at_least 3 $((n + 1))" 'the press on Save Prompt'
n=$(seen 4)
xdotool mouseup 1
wait_until "seen_at_least 4 $((n + 1))" 'the release on Save Prompt'
wait_until "seen_at_least 5 $((c + ${#TYPED_WITH_THE_CLICK}))" 'the characters typed with the click'
wait_status 'Panel description updated'
key ctrl+s
wait_status 'Saved project'
stop
note done
)sh";

TEST(Frame_Memory_Window, TextsChangedAfterTheLayoutAreDrawnAsDeclared) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    // A named pipe nobody writes to: refused at once, and reported.
    ASSERT_EQ(::mkfifo(dir.file("panel.png").c_str(), 0600), 0);
    Comic_State state = test::laid_out(test::scripted(1, 2));
    state.panel_images["p1"].url = "file://" + dir.file("panel.png");
    const std::string description = state.script.pages[0].panels[0].description;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    how.set_env.emplace_back("TYPED", TYPED);
    how.set_env.emplace_back("TYPED_WITH_THE_CLICK", TYPED_WITH_THE_CLICK);
    const Process_Result run = test::run_under_xvfb(test::window_session_script(SESSION_STEPS), INKLOOM_BIN, how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "done\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));

    // Every character typed went into the prompt, the last ones too.
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.script.pages[0].panels[0].description,
              description + TYPED + TYPED_WITH_THE_CLICK);
}

}  // namespace
}  // namespace inkloom
