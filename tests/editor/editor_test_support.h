#pragma once
// Small helpers for the panel editor's tests: images from pixel lists,
// readable pixel comparisons, and frames of the window's input as lists of
// events that a bare editor state takes as the window hands them over.

#include <initializer_list>
#include <ostream>
#include <vector>

#include <raylib.h>

#include "editor/editor_controls.h"
#include "editor/pen_input.h"
#include "editor/rgba_image.h"
#include "platform/frame_input.h"
#include "platform/pointer_path.h"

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

// The mouse buttons and Shift as the window holds them when a frame's poll
// ends.
struct Held {
    bool left = false;
    bool right = false;
    bool middle = false;
    bool shift = false;
};

// A frame's input on a 1280 x 800 window: the pointer at `mouse`, what is
// held as `held` says, and the events, in the order they came.
inline Frame_Input window_frame(Vector2 mouse, Held held = {}, std::initializer_list<Input_Event> events = {}) {
    Frame_Input in;
    in.screen_w = 1280;
    in.screen_h = 800;
    in.mouse_x = mouse.x;
    in.mouse_y = mouse.y;
    in.left_down = held.left;
    in.right_down = held.right;
    in.middle_down = held.middle;
    if (held.shift) in.keys_down.set(KEY_LEFT_SHIFT);
    for (const Input_Event& e : events) in.add_event(e);
    return in;
}

// The left (or another) button going down or up at p, as an event.
inline Input_Event press(Vector2 p, int button = MOUSE_BUTTON_LEFT) { return button_event(button, false, p.x, p.y); }
inline Input_Event release(Vector2 p, int button = MOUSE_BUTTON_LEFT) { return button_event(button, true, p.x, p.y); }

// Adds points the pointer passed with the left button held, after the
// frame's events so far (before those added later).
inline void add_way(Frame_Input& in, std::initializer_list<Vector2> points) {
    for (const Vector2 p : points) in.left_path[in.left_path_count++] = p;
}
// Adds an event after the way so far.
inline void add_after_way(Frame_Input& in, Input_Event e) {
    e.path_end = in.left_path_count;
    in.add_event(e);
}

// The clicks of a press at p on the editor as it shows now.
inline void click_editor_at(Panel_Editor_State& ed, const Editor_Layout& layout, Vector2 p) {
    Under_Point under;
    editor_under_shown(layout, ed.show_color_panel, ed.show_adjust_panel, p, under);
    editor_handle_clicks(ed, under);
}

// The layout of a bare editor state whose canvas lies where the state has
// it, without controls (or with its toolbar over `toolbar`).
inline Editor_Layout_Of canvas_only(Rectangle toolbar = {}) {
    return [toolbar](const Panel_Editor_State& ed) {
        Editor_Layout l;
        l.canvas = ed.canvas_rect;
        l.toolbar = toolbar;
        return l;
    };
}

// A bare editor state taking one frame of the window's input as the
// window's frame hands it over: the notches at its head (editor_wheel_input,
// as editor_take_wheel passes them), each left-button event in its place
// with the way up to it and then the rest of the way (editor_take_steps, as
// editor_take_pointer passes them), then the frame's end with the buttons
// as its events left them (pen_tablet_poll, a pan ended once the button is
// up, editor_end_frame_input, as editor_end_frame). Each press lies on what the
// editor showed under it when the frame began.
inline void editor_window_frame(Panel_Editor_State& ed, Pen_Tablet_State& pen, Frame_Input in,
                                const Editor_Layout_Of& layout_of) {
    const Editor_Layout shown = layout_of(ed);
    in.read_events(1, [&](const Input_Event& e, Under_Point& under) {
        if (ed.active) editor_under_shown(shown, ed.show_color_panel, ed.show_adjust_panel, {e.x, e.y}, under);
    });
    if (ed.active && ed.base_image_valid && !ed.saving) {
        editor_wheel_input(ed, in, [&](Vector2 p) { return editor_over_controls(ed, shown, p); });
    }
    std::size_t from = 0;
    std::size_t first_press = NO_PRESS;
    for (std::size_t i = 0; i < in.event_count; ++i) {
        if (!in.events[i].is_button()) continue;
        if (in.events[i].is_press() && first_press == NO_PRESS) first_press = i;
        editor_take_steps(ed, pen, layout_of, pointer_steps_to(in, from, i));
    }
    editor_take_steps(ed, pen, layout_of, pointer_steps_to(in, from, NO_PRESS));
    const Frame_Input taken = frame_buttons(in, in.event_count, first_press);
    pen_tablet_poll(pen, taken);
    if (taken.event_count == 0 && !taken.right_down) ed.is_panning = false;
    editor_end_frame_input(ed, taken);
}

}  // namespace inkloom::test
