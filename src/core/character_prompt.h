#pragma once
// A character's descriptive prompt sentence and the deterministic seeds of
// characters and panels.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.h"

namespace inkloom {

// "<age>-year-old <gender>, <hair colour> <hair style> hair, ..." from the
// character's prompt template; empty age, gender, build, outfit and
// accessories take defaults, every other part is used as it is.
std::string build_character_prompt(const Character& c, std::string_view action, std::string_view setting,
                                   std::string_view lighting);

// The same sentence behind "<art style> style. " when the art style is not
// empty. Programs whose profile always names the style put the prefix in
// front even for an empty style.
std::string build_character_prompt_with_style(const Character& c, std::string_view action,
                                              std::string_view setting, std::string_view lighting,
                                              std::string_view art_style);

// Hash steps: state = state * 31 + value, wrapping at 32 bits.
// hash_char takes one byte's value (0-255).
void hash_char(std::int32_t& hash, unsigned char c);
// Each UTF-8 code point of the text; a byte that does not begin a valid
// sequence counts as U+FFFD and advances one byte.
void hash_string(std::int32_t& hash, std::string_view s);
// The decimal writing of n, as "%d" prints it.
void hash_decimal_int(std::int32_t& hash, std::int64_t n);

// Seeds lie in 0..2147483646 and depend only on their inputs.
std::int64_t derive_seed_from_string(std::string_view s);
// The seed of "<project_id>_<page_number>_<panel_number>_<panel_id>".
std::int64_t generate_panel_seed(std::string_view project_id, std::int64_t page_number, std::int64_t panel_number,
                                 std::string_view panel_id);

}  // namespace inkloom
