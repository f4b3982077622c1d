#pragma once
// UTF-8: encoding one code point, decoding one, and making any bytes valid
// UTF-8, so that text from outside (the clipboard, an old project file)
// reaches the project and its file only as valid text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace inkloom {

// U+FFFD, the replacement character, stands for bytes that are no UTF-8.
inline constexpr std::uint32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Appends the code point's one to four UTF-8 bytes (the caller has checked
// that it is a valid scalar value).
void append_utf8(std::string& out, std::uint32_t cp);

// The code point that starts at text[at], and at moved past it. Bytes that
// start no valid sequence (a stray continuation byte, an overlong form, a
// surrogate, a value above U+10FFFF, a sequence cut short) give nothing, and
// at moves past the longest start of a sequence they make (at least one
// byte), so that each such run stands for one replacement character.
std::optional<std::uint32_t> decode_utf8(std::string_view text, std::size_t& at);

bool is_valid_utf8(std::string_view text);

// The text with every run of bytes that is no UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace inkloom
