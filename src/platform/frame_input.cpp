#include "platform/frame_input.h"

#include "platform/close_requests.h"
#include "platform/key_events.h"
#include "platform/pointer_path.h"

namespace inkloom {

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
        if (IsKeyPressed(key)) in.keys_pressed.set(k);
        if (IsKeyPressedRepeat(key)) in.keys_repeated.set(k);
        if (IsKeyDown(key)) in.keys_down.set(k);
        if (IsKeyReleased(key)) in.keys_released.set(k);
    }
    // raylib compares the key states at the ends of two polls, which misses a
    // key that went down and up within one poll (a quick tap, or any key on a
    // slow frame); its queue of keys that went down holds every press.
    for (int key = GetKeyPressed(); key != 0; key = GetKeyPressed()) {
        if (Frame_Input::in_range(key)) in.keys_pressed.set(static_cast<std::size_t>(key));
    }
    // raylib's queue of typed characters knows no modifiers (it holds the
    // "2" of Alt+2): it is emptied, and the characters come from the window
    // system's own events with the modifiers of every key.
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
