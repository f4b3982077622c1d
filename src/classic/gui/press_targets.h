#pragma once
// What lay under a press or a wheel notch in inkloom-classic's window, as
// the frame on screen when it was made showed it (Classic_Window::shown,
// the declaration that frame was painted from): each is hit-tested once,
// when its frame reads it, and the ids of what lay there travel on the
// event. A control acts on a press that lay on it and on nothing found
// again by where the pointer went down.

#include <cstdint>
#include <optional>

#include "classic/gui/shown_parts.h"
#include "classic/gui/window_state.h"
#include "platform/frame_input.h"
#include "raylib.h"

namespace inkloom::classic {

// Adds the ids of the shown parts under p, outermost first, with the main
// column scrolled to `scroll` (the shown scroll, or where notches since
// moved it): on a part that covers what was painted before it (the help
// card, the question's card) only that part and what lies in it; else every
// part there, each only where the area it lies in is there too.
void classic_under_point(const Shown_Frame& shown, std::int32_t scroll, Vector2 p, Under_Point& under);

// Adds what lay under the event (a press or a notch) in the picture it was
// read with (Input_Event::seen; nothing when that picture is no longer
// kept), the main column and the panel card's list where they lie now once
// the notches read with that picture moved them (Classic_Window::notch_moves).
void place_event(const Classic_Window& win, const Input_Event& e, Under_Point& under);

// The frame's left press lay on the part.
bool pressed_on(const Frame_Input& in, Classic_Part part, std::int64_t index = 0);
// The index of the part of that kind (a panel row) the frame's left press
// lay on; none when it lay on none.
std::optional<std::int64_t> pressed_index(const Frame_Input& in, Classic_Part part);

}  // namespace inkloom::classic
