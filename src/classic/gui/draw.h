#pragma once
// Draws one frame of inkloom-classic's window with raylib in window pixels,
// from the window's state and the frame's values; changes no state.

#include "classic/gui/frame.h"
#include "classic/gui/window_state.h"

namespace inkloom::classic {

void classic_frame_draw(Classic_Window& win, const Classic_Frame_Step& step);

}  // namespace inkloom::classic
