#pragma once
// What lay under a press or a wheel notch on the window's picture when the
// frame read it: the layout's elements there, the cells the page wireframe
// drew, the open panel editor's canvas and controls. Each press is tested
// once, when its frame reads it (read_frame_events), and acts on these
// alone; a notch before it moves them only inside the container it
// scrolled (apply_frame_notches).

#include <cstdint>

#include "gui/types.h"
#include "platform/frame_input.h"

namespace inkloom {

// The id a press records for the page wireframe's cell (0-based).
std::uint64_t wireframe_cell_id(std::int64_t cell);

// Adds what the window's latest picture shows under p: its overlays, then
// the open editor where it covers the interface (while no overlay shows),
// else the interface's elements and the wireframe's cells.
void record_under_point(const GUI_App_State& app, std::int32_t screen_w, std::int32_t screen_h, Vector2 p,
                        Under_Point& under);

// Marks the frame's new events as read while the latest frame showed, each
// press and notch with what lay under it (and a scripted snapshot's press).
void read_frame_events(GUI_App_State& app, Frame_Input& in);

// The frame's leading wheel notches (those it takes before any other
// event), each at its own place: the open editor zooms under it, else the
// layout's innermost scroll container under it scrolls. A later press that
// lay in a container a notch scrolled is found anew inside it, as the
// content then lies. Nothing moves under the help card or the confirmation
// dialog, nor in a frame with the window's close request (its events wait).
void apply_frame_notches(GUI_App_State& app, Frame_Input& in, bool locked);

}  // namespace inkloom
