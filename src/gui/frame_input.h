#pragma once
// One frame's input, read once from the window at the start of the frame and
// handed to every step of the frame (tests build it by hand).

namespace inkloom::gui {

struct Frame_Input {
    float mouse_x = 0;
    float mouse_y = 0;
    bool left_down = false;  // the left button is held
    float wheel = 0;         // wheel movement of this frame (positive: away from the user)
    float dt = 0;            // duration of the last frame, seconds
};

}  // namespace inkloom::gui
