#pragma once
// Shortening texts for one-line previews without splitting a character, and
// the bound on how much of one text a view declares.

#include <cstddef>
#include <string_view>

namespace inkloom {

// The most of one text that a view declares (a field's value, a description,
// a line of dialogue, a log line): a frame then costs what the screen shows,
// however long the project's texts are. The texts themselves are kept whole.
inline constexpr std::size_t SHOWN_TEXT_BYTES = 2000;

// The text's first max_bytes bytes, less the bytes of a UTF-8 character
// that would be cut in two; the whole text when it is not longer.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);
// The text's last max_bytes bytes, less the continuation bytes of a
// character whose start would be cut off; the whole text when it is not longer.
std::string_view utf8_suffix(std::string_view text, std::size_t max_bytes);

// The text as a view declares it: the text itself when it is at most
// max_bytes long, else its utf8_prefix of max_bytes followed by "…",
// formatted into the frame's scratch memory (valid until the next frame).
// Zero-terminated whenever the text is (a std::string's, say), so its data()
// may stand for a "%s" argument.
std::string_view shown_text(std::string_view text, std::size_t max_bytes = SHOWN_TEXT_BYTES);

}  // namespace inkloom
