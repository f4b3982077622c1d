#pragma once
// The desktop application of inkloom and inkloom-lite: one window, a frame
// loop until the session ends, and the project handed back to the caller.
//
// A frame is split in two so that tests drive it without a window:
//   frame_update  reads the frame's input snapshot, changes the state, runs
//                 the keys, the autosave and the click dispatch, and
//                 declares the layout, whose render commands it returns;
//   frame_draw    draws those commands and what is painted over them.

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>

#include "core/types.h"
#include "platform/frame_input.h"
#include "gui/types.h"
#include "layout_engine/layout_engine.h"
#include "shared/errors.h"

namespace inkloom {

struct Frame_Step {
    Frame_Values values;                               // the frame's derived values
    std::span<const clay::Render_Command> commands;    // valid until the next frame's layout
    // How many of the input's events the frame acted on, from the first: it
    // stops after a press, a key that moved the keyboard or a shortcut, and the rest
    // are the next frame's (at least 1 when there were any).
    std::size_t events_taken = 0;
    // The one of them the frame's clicks acted on (NO_PRESS: none).
    std::size_t press = NO_PRESS;
    // The session ends after this frame: the program was told to end, or the
    // user left (Escape with nothing open, or the window's close request),
    // without unsaved work or after confirming.
    bool end_session = false;
};

// One frame without drawing. The layout trace line goes to trace (nullptr:
// nowhere). The input's events new to the frame are placed, each press and
// notch with what lay under it in the picture on screen when the window
// read it (those not read from the window: the picture drawn last,
// Frame_Input::read_events), so that the ones the frame leaves to the next
// (keep_frame_events) keep it.
Frame_Step frame_update(GUI_App_State& app, Frame_Input& in, std::FILE* trace);

// After frame_update on the window's input: the events the frame did not
// take go back to come first in the next frame, and `in` becomes what the
// frame took (its buttons as those events left them), which the drawing,
// the editor and the input counts read.
void keep_frame_events(Frame_Input& in, const Frame_Step& step);

// "LAYOUT: screen=%dx%d sidebar_w=%.0f sidebar_anim=%.0f collapsed=%v bp=%v\n"
// with the sidebar's target width (52 collapsed, else the breakpoint's).
std::string layout_trace_line(const GUI_App_State& app, const Frame_Values& fv);

// Writes the frame's layout trace line to trace (nullptr: nowhere) on the
// first frame and whenever its text changed since the line written last, so
// an idle window writes nothing.
void write_layout_trace(GUI_App_State& app, const Frame_Values& fv, std::FILE* trace);

// The frame's containers: "Root" holding "Sidebar" and "MainArea" (pipeline
// bar, workspace, bottom bar), then the overlays over the root.
void declare_frame(GUI_App_State& app, const Frame_Values& fv);

// Draws the frame into the open window: the events that wait are read just
// before its picture is swapped in (they were made while the picture before
// it showed), and its picture is kept for the events read from then on
// (note_frame_shown).
void frame_draw(GUI_App_State& app, const Frame_Step& step);
// Runs the window session on the project. The project moves into the
// session and back into state when the window closes (nothing is saved).
// A window that cannot be opened is an error and leaves state untouched.
App_Error run_gui_app(Comic_State& state);

}  // namespace inkloom
