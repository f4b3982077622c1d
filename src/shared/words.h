#pragma once
// Trimming and word splitting of lines by Unicode white space: console
// commands and the texts typed into the desktop windows' fields.
//
// Lines are UTF-8 bytes. A white-space character is one with the Unicode
// White_Space property: tab, line feed, vertical tab, form feed, carriage
// return, space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F and U+3000. Bytes that do not form valid UTF-8 are never
// white space.

#include <string_view>
#include <vector>

namespace inkloom {

// The line without the white space at both ends (a piece of the same line).
std::string_view trim_space(std::string_view line);

// The words of the line, split at runs of white space; never an empty word.
// The words are pieces of the given line.
std::vector<std::string_view> split_words(std::string_view line);

// Whether the line begins with prefix, byte for byte.
bool has_prefix(std::string_view line, std::string_view prefix);

}  // namespace inkloom
