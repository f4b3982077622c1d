// inkloom-classic reads its shortcuts from the same input snapshot as the
// other windows: a modifier belongs to the key it came with, not to the
// event poll. Letters typed in the poll of Ctrl+S go into the selected field
// and are saved with it, and no other shortcut acts; letters and a digit
// typed in the poll of Alt+2 stay in the field and the Script screen opens,
// after the typed digit's own screen.

#include <gtest/gtest.h>

#include <string>

#include "adapters/storage.h"
#include "classic_frames.h"
#include "gui/sample_projects.h"

namespace inkloom {
namespace {

using Classic_Ctrl_Chord = test::Classic_Frame_Test;

// The poll: the letters pressed and typed first, then Control or Alt goes
// down and the chord's key with it (its text, if any, never reaches the
// snapshot).
Frame_Input typed_then_chord(const std::string& letters, int modifier, int key, bool modifier_still_held) {
    Frame_Input in = test::typed_frame(letters);
    for (const char c : letters) {
        const int k = c >= 'a' && c <= 'z' ? KEY_A + (c - 'a') : c >= '1' && c <= '9' ? KEY_ONE + (c - '1') : KEY_NULL;
        if (k != KEY_NULL) in.add_event(key_event(k));
    }
    in.add_event(key_event(modifier, modifier == KEY_LEFT_CONTROL, modifier == KEY_LEFT_ALT));
    in.keys_down.set(static_cast<std::size_t>(modifier), modifier_still_held);
    in.add_event(key_event(key, modifier == KEY_LEFT_CONTROL, modifier == KEY_LEFT_ALT));
    return in;
}

TEST_F(Classic_Ctrl_Chord, LettersTypedInThePollOfCtrlSAreSavedAndNoOtherShortcutActs) {
    struct Poll {
        const char* letters;
        bool ctrl_still_held;
    };
    int round = 0;
    for (const Poll& p : {Poll{"eo", true}, Poll{"eo", false}, Poll{"lx", true}, Poll{"tb", false}}) {
        SCOPED_TRACE(p.letters);
        win.selected_field = 0;
        win.controller.state.story_idea = "Idea";
        win.project_path = "round" + std::to_string(++round) + ".comic.json";
        win.status_msg.clear();
        const std::int32_t log_lines = win.log_show_lines;
        run(typed_then_chord(p.letters, KEY_LEFT_CONTROL, KEY_S, p.ctrl_still_held));
        EXPECT_EQ(win.controller.state.story_idea, std::string("Idea") + p.letters);
        EXPECT_EQ(win.status_msg.rfind("Saved project", 0), 0u) << win.status_msg;
        // Ctrl+O would have opened the project (or asked), Ctrl+E exported,
        // Ctrl+L cleared the log, Ctrl+B and Ctrl+T nothing without Shift.
        EXPECT_FALSE(win.show_confirm_overlay);
        EXPECT_FALSE(classic::job_running(win));
        EXPECT_EQ(win.log_show_lines, log_lines);
        const Result<Comic_State> saved = load_project(win.project_path);
        ASSERT_TRUE(saved.is_ok()) << saved.error.message;
        EXPECT_EQ(saved.value.story_idea, std::string("Idea") + p.letters);
    }
}

TEST_F(Classic_Ctrl_Chord, LettersAndADigitTypedInThePollOfAlt2StayAndTheScriptScreenOpens) {
    win.controller.state = test::scripted(1, 2);
    win.controller.state.story_idea = "Idea";
    win.selected_field = 0;
    for (const bool alt_still_held : {true, false}) {
        SCOPED_TRACE(alt_still_held ? "Alt held" : "Alt let go in the poll");
        win.controller.active_screen = App_Screen::Story;
        win.controller.state.story_idea = "Idea";
        run(typed_then_chord("xy5", KEY_LEFT_ALT, KEY_TWO, alt_still_held));
        EXPECT_EQ(win.controller.state.story_idea, "Ideaxy5");
        EXPECT_EQ(win.controller.active_screen, App_Screen::Script);
    }
}

}  // namespace
}  // namespace inkloom
