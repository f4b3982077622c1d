/*
 * Emulates a pen from the mouse: each poll ramps pressure while the left button is held and resets
 * it on release.
 */
#include "editor/pen_input.h"

#include <algorithm>

namespace inkloom {

void pen_tablet_init(Pen_Tablet_State& pen) { pen = Pen_Tablet_State{}; }

void pen_tablet_poll(Pen_Tablet_State& pen, const Frame_Input& in) {
    pen.prev_pressure = pen.pressure;
    if (in.left_down) {
        if (!pen.stylus_down) {
            pen.stylus_down = true;
            pen.pressure = 0.05f;
        }
        // On the first held frame the pressure is 0.05 + 0.05 = 0.1, and it reaches the 1.0 cap
        // after 20 frames.
        pen.pressure = std::min(pen.pressure + 0.05f, 1.0f);
    } else {
        pen.stylus_down = false;
        pen.pressure = 1;
    }
    pen.eraser = in.middle_down;
    pen.tilt_x = 0;
    pen.tilt_y = 0;
}

void pen_tablet_cleanup(Pen_Tablet_State& pen) {
    pen.device_name.clear();
    pen.available = false;
}

float stroke_thickness(float brush_size, const Pen_Tablet_State& pen) {
    if (!pen.available) return brush_size;
    // Never thinner than 1 pixel, so a light press still draws.
    return std::max(1.0f, brush_size * std::clamp(pen.pressure, 0.0f, 1.0f));
}

}  // namespace inkloom
