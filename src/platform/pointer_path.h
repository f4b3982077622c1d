#pragma once
// The left button's story in a frame, in the order it happened: where it
// went down, the points the pointer passed while it was held, where it came
// up. Read from the frame's button events and the path points between them,
// so that two strokes in one frame stay two strokes, each along its own
// points; a scripted snapshot with no button events is read by its button
// fields and its path.

#include <vector>

#include "platform/frame_input.h"

namespace inkloom {

enum class Pointer_Step_Kind { Press, Move, Release };

struct Pointer_Step {
    Pointer_Step_Kind kind = Pointer_Step_Kind::Move;
    Vector2 at{};
};

// The left button's presses, moves and releases of the snapshot's events,
// in order. A scripted snapshot without button events: the press (at
// left_press_point) when left_pressed, the path's points (the mouse
// position when it is empty), and a release at the last of them when the
// button is up.
std::vector<Pointer_Step> left_pointer_steps(const Frame_Input& in);

}  // namespace inkloom
