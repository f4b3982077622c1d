#pragma once
// The one reader of integer words: the console's page counts, page numbers
// and progress values, and the numbers typed into the desktop windows' fields.
//
// Syntax: an optional sign "+" or "-" (a sign counts only when more characters
// follow it); then, when the rest begins with "0" and is longer than two
// characters, an optional base prefix 0b (2), 0o (8), 0d (10), 0z (12) or 0x (16);
// then digits of that base, letters a to z (either case) counting 10 to 35.
// Underscores are skipped anywhere after the prefix. The whole word must be
// consumed and at least one digit given. A value outside the 64-bit range is
// invalid, never wrapped.

#include <cstdint>
#include <optional>
#include <string_view>

namespace inkloom {

// The value of the word, or nothing when the word is not an integer word.
std::optional<std::int64_t> read_integer_word(std::string_view word);

}  // namespace inkloom
