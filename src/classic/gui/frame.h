#pragma once
// One frame of inkloom-classic's window without drawing: the frame's values
// and control rectangles for the window size, the overlay keys, screens and
// fields, the confirmation, the buttons, function keys, shortcuts and
// typing, the Panels screen's wheel and the autosave tick. The keys and
// typed characters act one at a time in the order they came; one that moves
// the keyboard (another field, screen, the help card or the confirmation)
// or is a shortcut is the frame's last, so what follows it goes where the
// keyboard then is, in the next frame. Tests drive it with lists of events
// and no window.

#include <cstddef>

#include "classic/gui/controls.h"
#include "classic/gui/shown_parts.h"
#include "classic/gui/window_state.h"
#include "platform/frame_input.h"

namespace inkloom::classic {

struct Classic_Frame_Step {
    Classic_Frame_Values values;
    Classic_Controls controls;
    // SIGTERM or SIGINT arrived, or the user's close request was granted
    // (at once for a clean project, else through the confirmation).
    bool end_session = false;
    // How many of the input's key and text events the frame acted on, in
    // order; the window loop gives the rest back to come first in the next
    // frame.
    std::size_t events_taken = 0;
    // The one of them the frame's clicks acted on (NO_PRESS: none).
    std::size_t press = NO_PRESS;
    // What the frame shows once it is drawn (frame_shows): the drawing
    // paints its controls from it.
    Shown_Frame shows;
};

Classic_Frame_Step classic_frame_update(Classic_Window& win, Frame_Input& in);

// The frame's picture is on screen: the presses and notches read from now
// on are tested against what it shows (the latest few pictures are kept: an
// event read just before a swap was made on the one before). The window
// calls it once it drew the frame; frames run without a window, which draw
// nothing, once the frame has run.
void note_frame_shown(Classic_Window& win, Classic_Frame_Step& step);

}  // namespace inkloom::classic
