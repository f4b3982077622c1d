#pragma once
// What lay under a press or a wheel notch on the window's picture that was
// on screen when the window read it (Input_Event::seen): the layout's
// elements there, the cells the page wireframe drew, the open panel
// editor's canvas and controls. The window keeps its latest pictures
// (note_frame_shown); each press and notch is placed in its own picture
// when a frame first takes it, inside the containers that the notches read
// with that picture before it scrolled where their content then lies, and
// acts on what lay there alone.

#include <cstdint>
#include <span>

#include "gui/types.h"
#include "layout_engine/layout_engine.h"
#include "platform/frame_input.h"

namespace inkloom {

// The id a press records for the page wireframe's cell (0-based).
std::uint64_t wireframe_cell_id(std::int64_t cell);

// The frame's picture is on screen (for a frame run without a window: it
// counts as drawn): the events read from now on are judged by it. Kept from
// the frame's finished layout and the window's state as the frame drew
// them, in a window of screen_w x screen_h.
void note_frame_shown(GUI_App_State& app, std::int32_t screen_w, std::int32_t screen_h);

// The frame of the picture drawn last (0: none yet).
std::uint64_t latest_shown_frame(const GUI_App_State& app);

// Adds what the picture showed under p, its scroll containers' content
// moved as `moved` says: its overlays, then the open editor where it covered
// the interface (while no overlay showed), else the interface's elements and
// the wireframe's cells.
void record_under_point(const Shown_Picture& picture, std::span<const clay::Scroll_Move> moved, Vector2 p,
                        Under_Point& under);

// Adds what lay under the event (a press or a notch) in the picture it was
// read with, the content of the containers that the notches read with that
// picture scrolled (app.notch_moves) where it lies now; nothing when that
// picture is no longer kept.
void place_event(const GUI_App_State& app, const Input_Event& e, Under_Point& under);

// The frame's leading wheel notches (those it takes before any other
// event), each at its own place in the picture it was read with, placed as
// place_event places it: the open editor zooms under it, else the innermost
// scroll container under it there scrolls. The presses and notches read
// with the same picture after it are found anew where the content then lies
// (apply_notches, the three programs' one rule). Nothing moves under the help card
// or the confirmation dialog, nor in a frame with the window's close
// request (its events wait).
void apply_frame_notches(GUI_App_State& app, Frame_Input& in, bool locked);

}  // namespace inkloom
