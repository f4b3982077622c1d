#pragma once
// Small helpers for the panel editor's tests: images from pixel lists and
// readable pixel comparisons.

#include <ostream>
#include <vector>

#include <raylib.h>

#include "editor/rgba_image.h"
#include "platform/frame_input.h"

inline bool operator==(const Color& a, const Color& b) { return inkloom::same_color(a, b); }
inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

namespace inkloom::test {

inline Rgba_Image image_row(const std::vector<Color>& pixels) {
    Rgba_Image image;
    image.width = static_cast<int>(pixels.size());
    image.height = 1;
    image.pixels = pixels;
    return image;
}

// The pixels of one row of an image whose colour is c, as a string of
// '#' (c) and '.' (anything else): easy to read in a failing test.
inline std::string row_mask(const Rgba_Image& image, int y, Color c) {
    std::string out;
    for (int x = 0; x < image.width; ++x) out += same_color(image.at(x, y), c) ? '#' : '.';
    return out;
}

// The mouse of one scripted frame.
struct Mouse_State {
    Vector2 mouse{};
    float wheel = 0;
    bool left_pressed = false;
    bool left_down = false;
    bool right_pressed = false;
    bool right_down = false;
    bool middle_down = false;
    bool shift_down = false;
};

// A frame's input snapshot on a 1280 x 800 window with that mouse.
inline Frame_Input mouse_frame(const Mouse_State& m) {
    Frame_Input in;
    in.screen_w = 1280;
    in.screen_h = 800;
    in.mouse_x = m.mouse.x;
    in.mouse_y = m.mouse.y;
    in.wheel = m.wheel;
    in.left_pressed = m.left_pressed;
    in.left_down = m.left_down;
    in.left_released = !m.left_down && !m.left_pressed;
    in.right_pressed = m.right_pressed;
    in.right_down = m.right_down;
    in.middle_down = m.middle_down;
    if (m.shift_down) in.keys_down.set(KEY_LEFT_SHIFT);
    return in;
}

}  // namespace inkloom::test
