#pragma once
// Scripted key presses as the window's key watch records them: a key that
// goes down while a modifier is held carries that modifier. Right Alt is
// AltGr, which types: a key pressed with it carries neither Alt nor Control.

#include <string_view>

#include "platform/frame_input.h"

namespace inkloom::test {

// The event of the key going down (or repeating) with the modifiers that `in` holds down.
inline Input_Event key_with_held_modifiers(const Frame_Input& in, int key, bool repeat = false) {
    const bool altgr = in.held(KEY_RIGHT_ALT);
    return key_event(key, !altgr && (in.held(KEY_LEFT_CONTROL) || in.held(KEY_RIGHT_CONTROL)),
                     !altgr && in.held(KEY_LEFT_ALT), in.held(KEY_LEFT_SHIFT) || in.held(KEY_RIGHT_SHIFT), repeat,
                     altgr && key != KEY_RIGHT_ALT);
}

// Adds that event to the snapshot's events.
inline void press_with_held_modifiers(Frame_Input& in, int key, bool repeat = false) {
    in.add_event(key_with_held_modifiers(in, key, repeat));
}

// Adds the characters of an ASCII text to the snapshot's events, in order.
inline void add_typed(Frame_Input& in, std::string_view ascii) {
    for (const char c : ascii) in.add_event(text_event(static_cast<unsigned char>(c)));
}

}  // namespace inkloom::test
