/*
 * Reads the window's numeric fields with read_integer_word after trimming. The pages field falls
 * back to def for zero, negative or non-numeric text, while the autosave interval is clamped, so
 * "2" becomes 5 and "900" becomes 300.
 */
#include "gui/actions/field_numbers.h"

#include <algorithm>

#include "shared/integer_word.h"
#include "shared/words.h"

namespace inkloom {

std::int64_t parse_pages_or_default(std::string_view text, std::int64_t def) {
    const std::optional<std::int64_t> value = read_integer_word(trim_space(text));
    return value && *value > 0 ? *value : def;
}

std::int64_t parse_autosave_interval(std::string_view text, std::int64_t def) {
    const std::optional<std::int64_t> value = read_integer_word(trim_space(text));
    if (!value) return def;
    return std::clamp(*value, AUTOSAVE_MIN_SECONDS, AUTOSAVE_MAX_SECONDS);
}

}  // namespace inkloom
