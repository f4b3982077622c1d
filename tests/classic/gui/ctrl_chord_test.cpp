// inkloom-classic reads Control chords from the same input snapshot as the
// other windows: a letter that came with Control in one event poll saves
// the project (Control+S) and is never typed into the selected field.

#include <gtest/gtest.h>

#include "classic_frames.h"

namespace inkloom {
namespace {

using Classic_Ctrl_Chord = test::Classic_Frame_Test;

TEST_F(Classic_Ctrl_Chord, ALetterWithControlInItsPollSavesAndTypesNothing) {
    struct Poll {
        const char* what;
        bool ctrl_down;      // Control still held when the poll ended
        bool ctrl_released;  // held before the poll, let go within it
        const char* typed;   // what the window system typed in the poll
    };
    for (const Poll& p : {Poll{"both tapped within the poll", false, false, ""},
                          Poll{"the letter just before Control was typed", true, false, "s"},
                          Poll{"Control let go in the letter's poll", false, true, "s"}}) {
        SCOPED_TRACE(p.what);
        win.selected_field = 0;
        win.controller.state.story_idea = "Idea";
        win.status_msg.clear();
        Frame_Input in = test::typed_frame(p.typed);
        in.keys_pressed.set(KEY_S);
        in.keys_pressed.set(KEY_LEFT_CONTROL, !p.ctrl_released);
        in.keys_down.set(KEY_LEFT_CONTROL, p.ctrl_down);
        in.keys_released.set(KEY_LEFT_CONTROL, p.ctrl_released);
        run(in);
        EXPECT_EQ(win.controller.state.story_idea, "Idea");
        EXPECT_EQ(win.status_msg.rfind("Saved project", 0), 0u) << win.status_msg;
    }
}

}  // namespace
}  // namespace inkloom
