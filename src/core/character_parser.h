#pragma once
// Character descriptions to appearance templates and colour palettes by
// keyword spotting. The description is lower-cased and searched for
// substrings of fixed, ordered keyword lists: the list's order decides, not
// the position in the text, and keywords match inside longer words.

#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace inkloom {

// Digits followed by a year word ("25-year-old", "7 years"), else the first
// age word found ("young", ..., "old"), else "".
std::string extract_age(std::string_view description);
// "non-binary", "female", "male" or "".
std::string extract_gender(std::string_view description);

// The first keyword of the attribute's list found in the text, or "".
std::string extract_hair_color(std::string_view description);
std::string extract_hair_style(std::string_view description);
std::string extract_eye_color(std::string_view description);
std::string extract_skin_tone(std::string_view description);
std::string extract_body_type(std::string_view description);

// The lower-cased, untrimmed phrase after "wearing " (up to the first ',' or
// '.') or else after "dressed in " (up to the first ','); "" without either.
std::string extract_outfit(std::string_view description);

// Every keyword of the list found in the text, in list order, joined with
// ", "; "" when none is.
std::string extract_accessories(std::string_view description);
std::string extract_distinguishing_features(std::string_view description);

Character_Prompt_Template parse_description_to_template(std::string_view description);
// Hair, eye and skin words and the whole outfit phrase.
Color_Palette extract_color_palette(std::string_view description);

// A copy whose template and palette come from its description; a zero seed
// becomes the seed of its name.
Character update_character_from_description(const Character& c);
// The updated copies of every character, in order.
std::vector<Character> update_all_characters_from_descriptions(const std::vector<Character>& characters);

}  // namespace inkloom
