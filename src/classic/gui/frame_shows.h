#pragma once
// What a frame of inkloom-classic's window shows, worked out from the
// window's state and the frame's geometry alone (no drawing, no input): the
// one declaration the drawing paints its controls from and the presses made
// while it is on screen are tested against.

#include "classic/gui/shown_parts.h"
#include "classic/gui/window_state.h"

namespace inkloom::classic {

// The sidebar's entries and the pages field, then in the main column (at
// fv's scroll) the fields and buttons of the setup and actions cards, the
// status card's path fixes, the summary's switches and steps of the screen
// shown, its lower-right card's buttons (the action log's, the page card's,
// or the panel card with its rows and button); then the help card and the
// question's card with its buttons while they show.
Shown_Frame frame_shows(const Classic_Window& win, const Classic_Frame_Values& fv);

// The picture `shown` with its panel card's button and list as they lie for
// the panel cursor `cursor` (where notches over the card stepped it): the
// card in its place, everything else as it showed. The picture itself when
// it shows no panel card.
Shown_Frame with_panel_cursor(const Shown_Frame& shown, const Comic_State& state, std::int64_t cursor);

}  // namespace inkloom::classic
