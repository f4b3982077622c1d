#pragma once
// What a frame of inkloom-classic's window left behind, for the frame pace:
// what changed, whether the toast shows, when autosave is due.

#include "classic/gui/window_state.h"
#include "gui/runtime/frame_pace.h"

namespace inkloom::classic {

// The facts after a frame, with now the window clock; input_arrived is the
// window loop's to fill in.
Frame_Pace_Facts classic_frame_pace_facts(const Classic_Window& win, const Classic_Frame_Values& fv, double now);

}  // namespace inkloom::classic
