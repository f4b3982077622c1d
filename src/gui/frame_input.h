#pragma once
// One frame's input, read from the window once at the start of the frame.
// Everything after that (keys, clicks, the text box) reads this snapshot,
// so tests drive the frame with scripted snapshots and no window.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "raylib.h"

namespace inkloom {

inline constexpr std::size_t FRAME_KEY_COUNT = 512;  // raylib key codes are below this
inline constexpr std::size_t FRAME_TYPED_CAPACITY = 32;

struct Frame_Input {
    std::int32_t screen_w = 0;
    std::int32_t screen_h = 0;
    float dt = 0.0f;  // the last frame's duration in seconds
    Vector2 mouse{0.0f, 0.0f};
    // Indexed by raylib's MOUSE_BUTTON_LEFT, _RIGHT and _MIDDLE.
    std::array<bool, 3> mouse_pressed{};   // went down in this frame
    std::array<bool, 3> mouse_down{};      // held
    std::array<bool, 3> mouse_released{};  // went up in this frame
    Vector2 wheel{0.0f, 0.0f};             // wheel movement of this frame
    std::bitset<FRAME_KEY_COUNT> keys_pressed;   // went down in this frame (once per press)
    std::bitset<FRAME_KEY_COUNT> keys_repeated;  // the system's key repeat while held
    std::bitset<FRAME_KEY_COUNT> keys_down;      // held
    // Characters typed in this frame (Unicode code points), in order. The
    // window's character queue is drained when the snapshot is read, so text
    // entry takes its characters from here.
    std::array<std::int32_t, FRAME_TYPED_CAPACITY> typed{};
    std::size_t typed_count = 0;
    bool close_requested = false;  // the window system asked the window to close

    bool pressed(int key) const { return in_range(key) && keys_pressed.test(static_cast<std::size_t>(key)); }
    bool repeated(int key) const { return in_range(key) && keys_repeated.test(static_cast<std::size_t>(key)); }
    bool held(int key) const { return in_range(key) && keys_down.test(static_cast<std::size_t>(key)); }
    bool left_pressed() const { return mouse_pressed[MOUSE_BUTTON_LEFT]; }
    bool left_down() const { return mouse_down[MOUSE_BUTTON_LEFT]; }
    bool ctrl_held() const { return held(KEY_LEFT_CONTROL) || held(KEY_RIGHT_CONTROL); }
    bool shift_held() const { return held(KEY_LEFT_SHIFT) || held(KEY_RIGHT_SHIFT); }

    static bool in_range(int key) { return key >= 0 && static_cast<std::size_t>(key) < FRAME_KEY_COUNT; }
};

// The snapshot of the open window's input for this frame (raylib).
Frame_Input read_frame_input();

// The layout-engine bridge names the snapshot inside its own namespace.
namespace gui {
using inkloom::Frame_Input;
}

}  // namespace inkloom
