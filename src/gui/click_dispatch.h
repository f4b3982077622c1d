#pragma once
// Clicks, resolved after the frame's layout has been declared, by element id:
// the pointer is over the element (this frame's mouse against the previous
// frame's boxes) and the left button went down in this frame.

#include "gui/frame_input.h"
#include "gui/types.h"

namespace inkloom {

// fv carries the frame's readiness flags and values (can_layout, can_export,
// project_path_ok, export_path_ok, has_fal_key, pages_count, shift_down,
// autosave_secs).
void process_clicks(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);

}  // namespace inkloom
