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
    // The modifiers each key came with: a key that went down (or repeated)
    // in this poll while Control was down is in keys_with_ctrl, and so for
    // Alt and Shift. A modifier belongs to its key's own event, not to the
    // poll: "eo" typed and then Ctrl+S in one poll are two letters and one
    // chord. A key pressed while Control or Alt was down is a shortcut.
    std::bitset<FRAME_KEY_COUNT> keys_with_ctrl;
    std::bitset<FRAME_KEY_COUNT> keys_with_alt;
    std::bitset<FRAME_KEY_COUNT> keys_with_shift;
    // Characters typed in this frame (Unicode code points), in order. The
    // text a key brought while Control or Alt was down (the window system
    // types the digit of Alt+2) belongs to the shortcut and is not here, so
    // text entry takes every character from here as typing.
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
    // The key went down in this frame while Control (Alt) was down: a
    // shortcut, whatever else the poll held.
    bool ctrl_pressed(int key) const { return pressed(key) && keys_with_ctrl.test(static_cast<std::size_t>(key)); }
    bool alt_pressed(int key) const { return pressed(key) && keys_with_alt.test(static_cast<std::size_t>(key)); }
    // The key went down in this frame while Control and Shift were down.
    bool ctrl_shift_pressed(int key) const {
        return ctrl_pressed(key) && keys_with_shift.test(static_cast<std::size_t>(key));
    }
    // The key went down or repeated with Control or Alt down: no typing.
    bool in_chord(int key) const {
        return in_range(key) &&
               (keys_with_ctrl.test(static_cast<std::size_t>(key)) || keys_with_alt.test(static_cast<std::size_t>(key)));
    }
    // Shift held when the poll ended (what a click goes with).
    bool shift_held() const { return held(KEY_LEFT_SHIFT) || held(KEY_RIGHT_SHIFT); }
    Vector2 mouse() const { return Vector2{mouse_x, mouse_y}; }
    // Where the left button went down in this frame (the mouse position when
    // the path does not say).
    Vector2 left_press_point() const { return left_path_count > 0 ? left_path[0] : mouse(); }

    static bool in_range(int key) { return key >= 0 && static_cast<std::size_t>(key) < FRAME_KEY_COUNT; }
};

// The snapshot of the open window's input for this frame (raylib).
Frame_Input read_frame_input();

// The layout-engine bridge names the snapshot inside its own namespace.
namespace gui {
using inkloom::Frame_Input;
}

}  // namespace inkloom
