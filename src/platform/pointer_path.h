#pragma once
// The mouse buttons' story in a frame, in the order it happened: where a
// button went down, the points the pointer passed while a button was held,
// where it came up. Read from the frame's button events and the path points
// between them, so that two strokes in one frame stay two strokes, each
// along its own points, and a right-button drag pans along its own way.

#include <cstddef>
#include <vector>

#include "platform/frame_input.h"

namespace inkloom {

enum class Pointer_Step_Kind { Press, Move, Release };

struct Pointer_Step {
    Pointer_Step_Kind kind = Pointer_Step_Kind::Move;
    Vector2 at{};
    // The button of a press or a release (a move belongs to whichever
    // buttons are held).
    int button = MOUSE_BUTTON_LEFT;
    // A press: what lay under it on screen when it was made (the frame read
    // it before it stepped it: Frame_Input::read_events).
    Under_Point under;
};

// The steps from the path point `from` up to the event at `event` and that
// event's own (a press or release of any mouse button; nothing of another
// event); with `event` NO_PRESS (past the events), the path's points from
// `from` on. `from` becomes the first point after them.
std::vector<Pointer_Step> pointer_steps_to(const Frame_Input& in, std::size_t& from, std::size_t event);

}  // namespace inkloom
