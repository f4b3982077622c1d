// Control chords on scripted input snapshots: a modifier belongs to the key
// it came with, not to the poll. A key that went down with Control is the
// chord's; a letter typed in the same poll (before Control, or before the
// chord's own key) is typing and goes into the selected field.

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

// What one poll saw of Control and of the letter B (Control+B folds the
// sidebar): the modifiers of B's own press and what the window system typed.
struct Chord_Case {
    const char* name;
    bool ctrl_held;      // Control held when the poll ended
    bool b_with_ctrl;    // B went down while Control was down
    const char* typed;   // what the window system typed in the poll (never a chord's text)
    bool chord;
    const char* idea;    // then in the story idea
};

void PrintTo(const Chord_Case& c, std::ostream* os) { *os << c.name; }

class Ctrl_Chord : public test::Offline_Folder_Test, public ::testing::WithParamInterface<Chord_Case> {
protected:
    test::Scoped_Fake_Platform platform;
    GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
};

TEST_P(Ctrl_Chord, AKeyIsAChordOnlyWhenItWentDownWithControl) {
    const Chord_Case& c = GetParam();
    test::Frame_Driver d{app};
    d.frame();  // the idea field, selected at start, is laid out
    ASSERT_EQ(app.selected_field, 0);

    // The typing came first, then Control and B, as the window system
    // reports them in order.
    d.type(c.typed);
    Frame_Input& in = d.input();
    in.add_event(key_event(KEY_LEFT_CONTROL, true));
    in.keys_down.set(KEY_LEFT_CONTROL, c.ctrl_held);
    in.keys_released.set(KEY_LEFT_CONTROL, !c.ctrl_held);
    in.add_event(key_event(KEY_B, c.b_with_ctrl));
    d.frame();

    EXPECT_EQ(app.sidebar_collapsed, c.chord);
    EXPECT_EQ(app.controller.state.story_idea, c.idea);
    EXPECT_EQ(app.status_msg, c.chord ? "Sidebar collapsed" : "GUI ready");
    EXPECT_EQ(app.is_dirty, std::string(c.idea).size() > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, Ctrl_Chord,
    ::testing::Values(
        Chord_Case{"b_went_down_with_control", true, true, "", true, ""},
        Chord_Case{"both_tapped_within_the_poll", false, true, "", true, ""},
        // The letter came just before Control: the window system typed it.
        Chord_Case{"b_typed_before_control", true, false, "b", false, "b"},
        Chord_Case{"b_typed_then_control_let_go", false, false, "b", false, "b"},
        // "b" typed, then Ctrl+B, in one poll: the letter and the chord.
        Chord_Case{"b_typed_then_ctrl_b", true, true, "b", true, "b"},
        Chord_Case{"other_letters_typed_then_ctrl_b", false, true, "xo", true, "xo"}),
    [](const ::testing::TestParamInfo<Chord_Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inkloom
