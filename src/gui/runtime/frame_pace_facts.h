#pragma once
// What a frame of inkloom's (and inkloom-lite's) window left behind, for the
// frame pace: what changed, whether anything still moves or is due.

#include "gui/runtime/frame_pace.h"
#include "gui/types.h"

namespace inkloom {

// The facts after a frame, with now the window clock; input_arrived is the
// window loop's to fill in.
Frame_Pace_Facts gui_frame_pace_facts(const GUI_App_State& app, const Frame_Values& fv, double now);

}  // namespace inkloom
