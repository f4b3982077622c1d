// Control chords on scripted input snapshots: whatever the order of the
// presses within one event poll, a letter that came with Control (or while
// it was down) is the chord's and is never typed into the selected field.

#include "platform/frame_input.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

// What one poll saw of Control and of the letter B (Control+B folds the sidebar).
struct Chord_Case {
    const char* name;
    int ctrl_key;
    bool ctrl_pressed;   // went down in this poll
    bool ctrl_down;      // held when the poll ended
    bool ctrl_released;  // held before this poll, up when it ended
    bool letter_down;    // B still held when the poll ended
    const char* typed;   // what the window system typed in this poll
    bool chord;
};

void PrintTo(const Chord_Case& c, std::ostream* os) { *os << c.name; }

class Ctrl_Chord : public test::Offline_Folder_Test, public ::testing::WithParamInterface<Chord_Case> {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
};

TEST_P(Ctrl_Chord, ALetterWithControlInItsPollIsTheChordNeverTyping) {
    const Chord_Case& c = GetParam();
    test::Frame_Driver d{app};
    d.frame();  // the idea field, selected at start, is laid out
    ASSERT_EQ(app.selected_field, 0);

    Frame_Input& in = d.input();
    const auto ctrl = static_cast<std::size_t>(c.ctrl_key);
    in.keys_pressed.set(ctrl, c.ctrl_pressed);
    in.keys_down.set(ctrl, c.ctrl_down);
    in.keys_released.set(ctrl, c.ctrl_released);
    in.keys_pressed.set(KEY_B);
    in.keys_down.set(KEY_B, c.letter_down);
    d.type(c.typed);
    d.frame();

    EXPECT_EQ(app.sidebar_collapsed, c.chord);
    EXPECT_EQ(app.controller.state.story_idea, c.chord ? "" : "b");
    EXPECT_EQ(app.status_msg, c.chord ? "Sidebar collapsed" : "GUI ready");
    EXPECT_EQ(app.is_dirty, !c.chord);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, Ctrl_Chord,
    ::testing::Values(
        Chord_Case{"both_went_down_and_are_held", KEY_LEFT_CONTROL, true, true, false, true, "", true},
        // The letter came just before Control: the window system typed it.
        Chord_Case{"letter_before_control_was_typed", KEY_LEFT_CONTROL, true, true, false, true, "b", true},
        // Both went down and up again before the poll: neither is held.
        Chord_Case{"both_tapped_within_the_poll", KEY_LEFT_CONTROL, true, false, false, false, "", true},
        Chord_Case{"right_control_tapped_within_the_poll", KEY_RIGHT_CONTROL, true, false, false, false, "", true},
        Chord_Case{"control_held_since_an_earlier_poll", KEY_LEFT_CONTROL, false, true, false, true, "", true},
        Chord_Case{"control_let_go_in_the_letters_poll", KEY_LEFT_CONTROL, false, false, true, false, "b", true},
        Chord_Case{"no_control", KEY_LEFT_CONTROL, false, false, false, true, "b", false}),
    [](const ::testing::TestParamInfo<Chord_Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkloom
