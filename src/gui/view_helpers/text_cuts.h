#pragma once
// Shortening texts for one-line previews without splitting a character.

#include <cstddef>
#include <string_view>

namespace inkloom {

// The text's first max_bytes bytes, less the bytes of a UTF-8 character
// that would be cut in two; the whole text when it is not longer.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);
// The text's last max_bytes bytes, less the continuation bytes of a
// character whose start would be cut off; the whole text when it is not longer.
std::string_view utf8_suffix(std::string_view text, std::size_t max_bytes);

}  // namespace inkloom
