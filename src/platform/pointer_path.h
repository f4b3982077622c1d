#pragma once
// The pointer's path while the left button is held, as the window system
// reports it between two frames. The window library keeps only the last
// position of a frame, so a fast drag would lose its corners and a stroke
// the exact points where the button went down and came up.

#include "platform/frame_input.h"

namespace inkloom {

// Moves the positions reported since the last call into in.left_path
// (starting to watch the window system's events on the first call).
void take_pointer_path(Frame_Input& in);

}  // namespace inkloom
