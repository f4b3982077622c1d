#pragma once
// The left button's story in a frame, in the order it happened: where it
// went down, the points the pointer passed while it was held, where it came
// up. Read from the frame's button events and the path points between them,
// so that two strokes in one frame stay two strokes, each along its own
// points.

#include <cstddef>
#include <vector>

#include "platform/frame_input.h"

namespace inkloom {

enum class Pointer_Step_Kind { Press, Move, Release };

struct Pointer_Step {
    Pointer_Step_Kind kind = Pointer_Step_Kind::Move;
    Vector2 at{};
    // A press: what lay under it on screen when it was made (the frame read
    // it before it stepped it: Frame_Input::read_events).
    Under_Point under;
};

// The steps from the path point `from` up to the event at `event` and that
// event's own (a left press or release; nothing of another event); with
// `event` NO_PRESS (past the events), the path's points from `from` on.
// `from` becomes the first point after them.
std::vector<Pointer_Step> left_pointer_steps_to(const Frame_Input& in, std::size_t& from, std::size_t event);

}  // namespace inkloom
