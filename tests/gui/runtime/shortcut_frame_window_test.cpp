// The real windows of inkloom and inkloom-lite under Xvfb, with letters
// typed in the same frame as a Ctrl or Alt shortcut: the keys are sent while
// the window is stopped with SIGSTOP, so that it reads them in one frame once
// it goes on. "eo" then Ctrl+S and "xb" then Ctrl+S save the letters, and
// neither exports, opens nor folds the sidebar; "xy5" then Alt+2 leaves the
// letters and the digit in the story idea and opens the Script screen. A
// toast naming a 300-character panel id ends inside the window. In one
// stalled frame, the keys act in the order typed: "ab" BackSpace "cd" Left
// "X" gives "acXd", letters after Tab or F1 go to the field it selects, 40
// letters and then Ctrl+S save all 40, and with a German layout AltGr types
// "@", "[" and "{" into the story idea while the screen stays. "abc", Ctrl+V,
// "def" and a press on Save Prompt in one frame save all of it into the
// prompt, and "yn" in one frame at a question cancels it. A click on a
// card's Edit and "abc" in one frame type "abc" into the field it opened.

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

const std::string LONG_PANEL_ID(300, 'q');

constexpr const char* SESSION_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
# No autosave: its news would take the status line.
key ctrl+shift+a
wait_status 'Autosave: no'
# Keys sent while the window is stopped: it reads them in one frame.
stopped_keys() {
  n=$(seen 1)
  kill -STOP "$pid"
  xdotool type --delay 0 "$1"; xdotool key "$2"
  kill -CONT "$pid"
  wait_until "seen_at_least 1 $((n + $3))" "$1 then $2"
}
saved_only() {
  wait_status 'Saved project'
  case "$(record_line status)" in
    'Saved project'*) ;;
    *) give_up "only the save after $1: $(record_line status)" ;;
  esac
  has_box ConfirmCard && give_up "a question after $1"
  note "$1 saved"
}
key F1
wait_screen Story
stopped_keys eo ctrl+s 4
saved_only eo
stopped_keys xb ctrl+s 4
saved_only xb
stopped_keys xy5 alt+2 5
wait_screen Script
note 'xy5 then Script'
key ctrl+s
wait_status 'Saved project'
# The panel whose image cannot load is reported with its long id, in a
# toast that shows for a few seconds. A record that holds the failure on
# the status line and a toast is one moment of the window: the toast is
# the failure's. A session slowed past the toast puts a new pipe in the
# image's place, which the window reads again, fails on again and toasts
# again.
key alt+4
wait_screen Panels
wait_status 'image failed to load'
failure_toasted() {
  cp "$RECORD" toast.boxes 2>/dev/null &&
    grep -q '^status .*image failed to load' toast.boxes && grep -q '^Toast 0 ' toast.boxes && return 0
  rm -f panel.png && mkfifo panel.png
  return 1
}
wait_until failure_toasted 'a toast of the failure'
right=$(awk '$1 == "Toast" { print $3 + $5; exit }' toast.boxes)
width=$(awk '$1 == "Root" { print $5; exit }' toast.boxes)
[ "$right" -le "$width" ] || give_up "the toast ends at $right, past the window's $width"
note 'toast inside'
stop
)sh";

class Shortcut_Frame_Window : public ::testing::TestWithParam<const char*> {};

TEST_P(Shortcut_Frame_Window, LettersTypedInTheFrameOfAShortcutStayTypedAndTheShortcutActsOnce) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    // A named pipe nobody writes to: refused at once, and reported.
    ASSERT_EQ(::mkfifo(dir.file("panel.png").c_str(), 0600), 0);
    Comic_State state = test::laid_out(test::scripted(1, 2));
    const std::string idea = state.story_idea;
    Panel& first = state.script.pages[0].panels[0];
    state.panel_images[LONG_PANEL_ID] = state.panel_images[first.panel_id];
    state.panel_images.erase(first.panel_id);
    for (Page_Layout& layout : state.page_layouts) {
        for (auto& cell : layout.panels) {
            if (cell.panel_id == first.panel_id) cell.panel_id = LONG_PANEL_ID;
        }
    }
    first.panel_id = LONG_PANEL_ID;
    state.panel_images[LONG_PANEL_ID].url = "file://" + dir.file("panel.png");
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(SESSION_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "eo saved\nxb saved\nxy5 then Script\ntoast inside\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    // Ctrl+B never folded or unfolded the sidebar: every layout line the
    // window wrote has it as it started.
    const std::string err = read_file(dir.file("err.txt"));
    const std::size_t layout = err.find("collapsed=");
    ASSERT_NE(layout, std::string::npos) << err;
    const std::string started = err.substr(layout, err.find(' ', layout) - layout);
    for (std::size_t at = layout; at != std::string::npos; at = err.find("collapsed=", at + 1)) {
        EXPECT_EQ(err.substr(at, started.size()), started) << err;
    }

    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.story_idea, idea + "eoxbxy5");
}

constexpr const char* ORDER_STEPS = R"sh(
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
saved_idea() { sed -n 's/.*"story_idea": *"\([^"]*\)".*/\1/p' gui_project.comic.json | head -n 1; }
# Keys sent while the window is stopped (it reads them in one frame), the
# last a Ctrl+S: until the saved story idea is $2. t types, k presses.
t() { xdotool type --delay 0 "$1"; }
k() { xdotool key "$1"; }
stopped_then_saved() {
  kill -STOP "$pid"
  eval "$1"
  k ctrl+s
  kill -CONT "$pid"
  wait_until "[ \"\$(saved_idea)\" = '$2' ]" "the idea '$2' saved after $1"
  [ "$(record_line screen)" = Story ] || give_up "the screen $(record_line screen) after $1"
  note "$2"
}
stopped_then_saved 't ab; k BackSpace; t cd; k Left; t X' acXd
# Tab from the autosave interval selects the idea again.
key F12
key Tab
stopped_then_saved 'k Tab; t tab' acXdtab
key alt+5
wait_screen Layout
stopped_then_saved 'k F1; t f' acXdtabf
forty=abcdefghijklmnopqrstuvwxyzabcdefghijklmn
stopped_then_saved "t $forty" "acXdtabf$forty"
keyboard_layout de
stopped_then_saved 't a; k at; t b; k bracketleft; t c; k braceleft; t d' "acXdtabf${forty}a@b[c{d"
stop
)sh";

TEST_P(Shortcut_Frame_Window, KeysOfOneFrameActInTheOrderTypedAndAltGrTypes) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    if (!run_process({"which", "setxkbmap"}).succeeded()) GTEST_SKIP() << "setxkbmap is not installed";
    test::Temp_Dir dir;
    Comic_State state = test::laid_out(test::scripted(1, 2));
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));

    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(ORDER_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err << "the saved idea: " << saved.value.story_idea
                                 << "\nthe record: " << read_file(dir.file("boxes.txt")).substr(0, 200);
    const std::string forty = "abcdefghijklmnopqrstuvwxyzabcdefghijklmn";
    EXPECT_EQ(walk, "acXd\nacXdtab\nacXdtabf\nacXdtabf" + forty + "\nacXdtabf" + forty + "a@b[c{d\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    EXPECT_EQ(saved.value.story_idea, "acXdtabf" + forty + "a@b[c{d");
}

constexpr const char* PRESS_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
# The clipboard: the export path (a .pdf).
key ctrl+shift+x
wait_status 'Copied export path'
key alt+4
wait_screen Panels
click btn_panel_edit
wait_box btn_panel_save
key ctrl+BackSpace
wait_status 'Cleared selected field'
# The pointer over Save Prompt; "abc", Ctrl+V, "def" and the press sent while
# the window is stopped (it reads them in one frame), the button let go once
# a frame has read the press.
point_at $(box btn_panel_save | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
n=$(seen 3)
kill -STOP "$pid"
xdotool type --delay 0 abc; xdotool key ctrl+v; xdotool type --delay 0 def; xdotool mousedown 1
kill -CONT "$pid"
wait_until "seen_at_least 3 $((n + 1))" "the press read"
xdotool mouseup 1
wait_gone btn_panel_save
note 'prompt saved'
# "yn" in one frame at the question of New: cancelled, the idea kept.
key F1
wait_screen Story
key ctrl+BackSpace
wait_status 'Cleared selected field'
type_text a
key ctrl+n
wait_box ConfirmCard
kill -STOP "$pid"
xdotool type --delay 0 yn
kill -CONT "$pid"
wait_gone ConfirmCard
wait_status 'Cancelled destructive action'
note 'cancelled'
key ctrl+s
wait_status 'Saved project'
stop
)sh";

TEST_P(Shortcut_Frame_Window, APressTakesItsPlaceAmongTheKeysOfItsFrameAndYesAndNoCancel) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), test::laid_out(test::scripted(1, 2)))));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(PRESS_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "prompt saved\ncancelled\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.story_idea, "a");
    ASSERT_FALSE(saved.value.script.pages.empty());
    ASSERT_FALSE(saved.value.script.pages[0].panels.empty());
    // "abc", the clipboard (the export path, a .pdf), "def".
    const std::string prompt = saved.value.script.pages[0].panels[0].description;
    EXPECT_TRUE(prompt.starts_with("abc") && prompt.ends_with(".pdfdef") && prompt.size() > 10) << prompt;
}

constexpr const char* EDIT_STEPS = R"sh(
start_window "$1" gui
wait_window
key ctrl+o
wait_status 'Opened project'
key ctrl+shift+a
wait_status 'Autosave: no'
# A press and release on the card's Edit and "abc", sent while the window
# is stopped (it reads them in one frame): the letters go into the field
# the click opened, which Ctrl+S then saves into its item.
edit_then_type() {
  wait_box "$1"
  point_at $(box "$1" | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
  n=$(seen 5)
  kill -STOP "$pid"
  xdotool mousedown 1 mouseup 1; xdotool type --delay 0 abc
  kill -CONT "$pid"
  wait_until "seen_at_least 5 $((n + 3))" "the letters after $1 read"
  wait_box "$2"
  key ctrl+s
  wait_status 'Saved project'
  note "$1 then abc"
}
key alt+4
wait_screen Panels
edit_then_type btn_panel_edit field_panel_prompt
key alt+3
wait_screen Characters
edit_then_type btn_char_edit_hero field_char_desc
stop
)sh";

// A click on the Panels card's Edit Prompt, or on the Characters card's
// Edit, and "abc" typed after it in one stalled frame: the letters go into
// the field the click opened, and Ctrl+S saves them into the panel's prompt
// and the character's description.
TEST_P(Shortcut_Frame_Window, TheLettersAfterAClickOnACardsEditGoIntoTheFieldItOpened) {
    if (const std::string missing = test::missing_window_program(); !missing.empty()) {
        GTEST_SKIP() << missing << " is not installed";
    }
    test::Temp_Dir dir;
    Comic_State state = test::laid_out(test::scripted(1, 2));
    state.script.pages[0].panels[0].description = "X";
    Character hero;
    hero.id = "hero";
    hero.name = "hero";
    hero.description = "tall";
    state.characters = {hero};
    ASSERT_TRUE(is_ok(save_project(dir.file("gui_project.comic.json"), state)));
    test::Program_Run how = test::offline_run(dir.path());
    how.set_env.emplace_back(ELEMENT_BOXES_VARIABLE, dir.file("boxes.txt"));
    const Process_Result run = test::run_under_xvfb(test::window_session_script(EDIT_STEPS), GetParam(), how);
    const std::string walk = test::file_exists(dir.file("walk.txt")) ? read_file(dir.file("walk.txt")) : "";
    ASSERT_TRUE(run.succeeded()) << walk << run.out << run.err;
    EXPECT_EQ(walk, "btn_panel_edit then abc\nbtn_char_edit_hero then abc\n");
    EXPECT_EQ(read_file(dir.file("status.txt")), "0\n") << read_file(dir.file("err.txt"));
    const Result<Comic_State> saved = load_project(dir.file("gui_project.comic.json"));
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.script.pages[0].panels[0].description, "Xabc");
    ASSERT_EQ(saved.value.characters.size(), 1u);
    EXPECT_EQ(saved.value.characters[0].description, "tallabc");
}

INSTANTIATE_TEST_SUITE_P(Programs, Shortcut_Frame_Window, ::testing::Values(INKLOOM_BIN, INKLOOM_LITE_BIN),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).ends_with("lite") ? "inkloom_lite" : "inkloom";
                         });

}  // namespace
}  // namespace inkloom
