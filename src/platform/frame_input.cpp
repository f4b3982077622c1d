#include "platform/frame_input.h"

#include "platform/close_requests.h"
#include "platform/key_events.h"
#include "platform/pointer_path.h"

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

Frame_Input read_frame_input() {
    Frame_Input in;
    in.screen_w = GetScreenWidth();
    in.screen_h = GetScreenHeight();
    in.dt = GetFrameTime();
    const Vector2 mouse = GetMousePosition();
    in.mouse_x = mouse.x;
    in.mouse_y = mouse.y;
    in.left_pressed = IsMouseButtonPressed(MOUSE_BUTTON_LEFT);
    in.left_down = IsMouseButtonDown(MOUSE_BUTTON_LEFT);
    in.left_released = IsMouseButtonReleased(MOUSE_BUTTON_LEFT);
    in.right_pressed = IsMouseButtonPressed(MOUSE_BUTTON_RIGHT);
    in.right_down = IsMouseButtonDown(MOUSE_BUTTON_RIGHT);
    in.right_released = IsMouseButtonReleased(MOUSE_BUTTON_RIGHT);
    in.middle_pressed = IsMouseButtonPressed(MOUSE_BUTTON_MIDDLE);
    in.middle_down = IsMouseButtonDown(MOUSE_BUTTON_MIDDLE);
    in.middle_released = IsMouseButtonReleased(MOUSE_BUTTON_MIDDLE);
    const Vector2 wheel = GetMouseWheelMoveV();
    in.wheel = wheel.y;
    in.wheel_x = wheel.x;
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
    watch_key_events();
    take_key_events(in);
    in.close_requested = WindowShouldClose();
    in.close_asked = take_close_request();
    take_pointer_path(in);
    return in;
}

}  // namespace inkloom
