#pragma once
// UTF-8 decoding for text measurement.

#include <cstddef>
#include <string_view>

namespace inkloom::gui {

// What a byte that starts no valid sequence stands for: raylib draws it as "?".
inline constexpr int invalid_codepoint = '?';

// The code point at `text[at]` and the bytes it takes (at least 1). A byte
// that starts no valid sequence is taken alone.
int next_codepoint(std::string_view text, std::size_t at, std::size_t& length);

}  // namespace inkloom::gui
