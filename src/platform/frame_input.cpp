#include "platform/frame_input.h"

#include "platform/close_requests.h"
#include "platform/input_events.h"

namespace inkloom {

bool is_modifier_key(int key) {
    switch (key) {
        case KEY_LEFT_CONTROL:
        case KEY_RIGHT_CONTROL:
        case KEY_LEFT_SHIFT:
        case KEY_RIGHT_SHIFT:
        case KEY_LEFT_ALT:
        case KEY_RIGHT_ALT:
        case KEY_LEFT_SUPER:
        case KEY_RIGHT_SUPER: return true;
        default: return false;
    }
}

Frame_Input frame_buttons(const Frame_Input& in, std::size_t taken, std::size_t press) {
    Frame_Input out = in;
    const std::size_t count = std::min(in.event_count, in.events.size());
    taken = std::min(taken, count);
    struct Button_Fields {
        int button;
        bool& pressed;
        bool& down;
        bool& released;
    };
    const Button_Fields buttons[] = {{MOUSE_BUTTON_LEFT, out.left_pressed, out.left_down, out.left_released},
                                     {MOUSE_BUTTON_RIGHT, out.right_pressed, out.right_down, out.right_released},
                                     {MOUSE_BUTTON_MIDDLE, out.middle_pressed, out.middle_down, out.middle_released}};
    for (const Button_Fields& b : buttons) {
        b.pressed = press < taken && in.events[press].button == b.button;
        b.released = false;
        bool known = false;
        for (std::size_t i = 0; i < taken; ++i) {
            if (in.events[i].button != b.button) continue;
            b.down = !in.events[i].button_up;
            b.released = b.released || in.events[i].button_up;
            known = true;
        }
        for (std::size_t i = taken; i < count && !known; ++i) {
            if (in.events[i].button != b.button) continue;
            b.down = in.events[i].button_up;  // a release to come: it is held now
            known = true;
        }
    }
    out.click = press < taken ? in.events[press] : Input_Event{};
    if (press < taken) {
        out.mouse_x = in.events[press].x;
        out.mouse_y = in.events[press].y;
    }
    return out;
}

Frame_Input read_frame_input() {
    Frame_Input in;
    in.screen_w = GetScreenWidth();
    in.screen_h = GetScreenHeight();
    in.dt = GetFrameTime();
    const Vector2 mouse = GetMousePosition();
    in.mouse_x = mouse.x;
    in.mouse_y = mouse.y;
    // Presses and releases come as events, in their place among the keys
    // (a press raylib saw may still wait behind a full snapshot): the held
    // state is the window's until the events say otherwise (frame_buttons).
    in.left_down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    in.right_down = IsMouseButtonDown(MOUSE_BUTTON_RIGHT);
    in.middle_down = IsMouseButtonDown(MOUSE_BUTTON_MIDDLE);
    for (int key = 1; key < static_cast<int>(FRAME_KEY_COUNT); ++key) {
        const auto k = static_cast<std::size_t>(key);
        if (IsKeyDown(key)) in.keys_down.set(k);
        if (IsKeyReleased(key)) in.keys_released.set(k);
    }
    // raylib's queues of pressed keys and typed characters know no order
    // between the two and no modifiers (they hold the "2" of Alt+2): they are
    // emptied, and the frame's keys and characters come from the window
    // system's own events, in order, each key with its modifiers.
    while (GetKeyPressed() != 0) {
    }
    while (GetCharPressed() != 0) {
    }
    watch_input_events();
    take_input_events(in);
    // raylib keeps one wheel movement per poll: the frame's notches come as
    // events, each with its own place.
    in.close_requested = WindowShouldClose();
    in.close_asked = take_close_request();
    return in;
}

}  // namespace inkloom
