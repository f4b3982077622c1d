#pragma once
// The numbers typed into the desktop window's text fields, read the way the
// console reads integer words (sign, base prefixes, underscores).

#include <cstdint>
#include <string_view>

namespace inkloom {

inline constexpr std::int64_t AUTOSAVE_MIN_SECONDS = 5;
inline constexpr std::int64_t AUTOSAVE_MAX_SECONDS = 300;

// The pages field: the trimmed text's value when it is an integer above 0, else def.
std::int64_t parse_pages_or_default(std::string_view text, std::int64_t def);
// The autosave interval field: def when the trimmed text is no integer, else
// its value kept within 5 to 300 seconds.
std::int64_t parse_autosave_interval(std::string_view text, std::int64_t def);

}  // namespace inkloom
