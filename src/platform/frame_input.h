#pragma once
// One frame's input, read from the window once at the start of the frame.
// Everything after that (the layout engine's pointer, keys, clicks, the text
// box, the editor's pen) reads this snapshot, so tests drive the frame with
// scripted snapshots and no window.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "raylib.h"

namespace inkloom {

inline constexpr std::size_t FRAME_KEY_COUNT = 512;  // raylib key codes are below this
inline constexpr std::size_t FRAME_TYPED_CAPACITY = 32;
inline constexpr std::size_t FRAME_PATH_CAPACITY = 128;

struct Frame_Input {
    // The pointer's fields first, in the order the layout-engine bridge's
    // callers name them.
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    bool left_down = false;  // the left button is held
    float wheel = 0.0f;      // vertical wheel movement of this frame (positive: away from the user)
    float dt = 0.0f;         // duration of the last frame, seconds
    std::int32_t screen_w = 0;
    std::int32_t screen_h = 0;
    // Mouse buttons: pressed = went down in this frame, down = held,
    // released = went up in this frame.
    bool left_pressed = false;
    bool left_released = false;
    bool right_pressed = false;
    bool right_down = false;
    bool right_released = false;
    bool middle_pressed = false;
    bool middle_down = false;
    bool middle_released = false;
    float wheel_x = 0.0f;  // horizontal wheel movement of this frame
    // Keys of this frame's event poll. A key that went down and up again
    // within one poll is pressed but neither held nor released.
    std::bitset<FRAME_KEY_COUNT> keys_pressed;   // went down in this frame (once per press)
    std::bitset<FRAME_KEY_COUNT> keys_repeated;  // the system's key repeat while held
    std::bitset<FRAME_KEY_COUNT> keys_down;      // held when the poll ended
    std::bitset<FRAME_KEY_COUNT> keys_released;  // held before this poll, up when it ended
    // Characters typed in this frame (Unicode code points), in order. The
    // window's character queue is drained when the snapshot is read, so text
    // entry takes its characters from here.
    std::array<std::int32_t, FRAME_TYPED_CAPACITY> typed{};
    std::size_t typed_count = 0;
    // The window system asked the window to close: close_requested when the
    // program was told to end (SIGTERM, SIGINT), close_asked when the user
    // asked (the window manager's close), which may ask about unsaved work first.
    bool close_requested = false;
    bool close_asked = false;
    // Where the pointer was while the left button was held since the last
    // frame, in the order the window system reported it: the press point
    // first when the button went down, the release point last when it came
    // up. The snapshot's mouse position is only the last of them, so a fast
    // drag keeps its corners and a stroke its exact ends from this path. Empty
    // when the window reported none (and in scripted frames): readers then
    // take the mouse position.
    std::array<Vector2, FRAME_PATH_CAPACITY> left_path{};
    std::size_t left_path_count = 0;

    bool pressed(int key) const { return in_range(key) && keys_pressed.test(static_cast<std::size_t>(key)); }
    bool repeated(int key) const { return in_range(key) && keys_repeated.test(static_cast<std::size_t>(key)); }
    bool held(int key) const { return in_range(key) && keys_down.test(static_cast<std::size_t>(key)); }
    bool released(int key) const { return in_range(key) && keys_released.test(static_cast<std::size_t>(key)); }
    // Control takes part in this frame's keys: held when the poll ended, or
    // down at any moment of it (pressed or released within the poll). One
    // poll gives no order between its events, and the window system types
    // a letter pressed just before Control, so a letter pressed in the same
    // poll as Control, or while it was down, is always read as a chord and
    // never as typing.
    bool ctrl_held() const { return modifier_in_poll(KEY_LEFT_CONTROL) || modifier_in_poll(KEY_RIGHT_CONTROL); }
    bool shift_held() const { return held(KEY_LEFT_SHIFT) || held(KEY_RIGHT_SHIFT); }
    Vector2 mouse() const { return Vector2{mouse_x, mouse_y}; }
    // Where the left button went down in this frame (the mouse position when
    // the path does not say).
    Vector2 left_press_point() const { return left_path_count > 0 ? left_path[0] : mouse(); }

    static bool in_range(int key) { return key >= 0 && static_cast<std::size_t>(key) < FRAME_KEY_COUNT; }

private:
    bool modifier_in_poll(int key) const { return held(key) || pressed(key) || released(key); }
};

// The snapshot of the open window's input for this frame (raylib).
Frame_Input read_frame_input();

// The layout-engine bridge names the snapshot inside its own namespace.
namespace gui {
using inkloom::Frame_Input;
}

}  // namespace inkloom
