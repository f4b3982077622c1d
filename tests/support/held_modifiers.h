#pragma once
// Scripted key presses as the window's snapshot records them: a key that
// goes down while a modifier is held carries that modifier.

#include <cstddef>

#include "platform/frame_input.h"

namespace inkloom::test {

// The key joins keys_with_ctrl, keys_with_alt and keys_with_shift for the
// modifiers that in holds down.
inline void note_held_modifiers(Frame_Input& in, int key) {
    const auto k = static_cast<std::size_t>(key);
    if (in.held(KEY_LEFT_CONTROL) || in.held(KEY_RIGHT_CONTROL)) in.keys_with_ctrl.set(k);
    if (in.held(KEY_LEFT_ALT) || in.held(KEY_RIGHT_ALT)) in.keys_with_alt.set(k);
    if (in.held(KEY_LEFT_SHIFT) || in.held(KEY_RIGHT_SHIFT)) in.keys_with_shift.set(k);
}

}  // namespace inkloom::test
