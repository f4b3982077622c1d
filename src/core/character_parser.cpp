/*
 * Fills a character's appearance template and colour palette from its free-text description. Each
 * extractor lower-cases the text and either returns the first keyword of one list found as a
 * substring (first_keyword) or joins every keyword found (every_keyword). Age and outfit add their
 * own scans: for digits before a year word, and for the phrase after "wearing" or "dressed in".
 * update_character_from_description runs all the extractors on a copy and fills a zero seed from
 * the name.
 */
#include "core/character_parser.h"

#include <array>
#include <span>

#include "core/character_prompt.h"
#include "core/text.h"

namespace inkloom {

namespace {

using Keywords = std::span<const std::string_view>;

// List order settles overlapping words: "blonde" comes before "blond", so a text with "blonde"
// yields "blonde". Short keywords match inside other words, so "red" is found in "bored".
constexpr auto HAIR_COLORS = std::to_array<std::string_view>({
    "black", "brown", "blonde", "blond", "red", "auburn", "brunette", "silver", "gray", "grey", "white",
    "blue", "green", "purple", "pink", "orange", "golden", "platinum", "chestnut", "strawberry"
});
constexpr auto HAIR_STYLES = std::to_array<std::string_view>({
    "long", "short", "medium", "curly", "straight", "wavy", "spiky", "spikey", "ponytail", "bun", "braid",
    "buzz cut", "bald", "mohawk", "pixie", "bob", "afro", "dreadlocks", "dreads", "crew cut", "layered"
});
// Colour words are shared between lists: "brown-haired girl with blue eyes" gives hair "brown",
// eyes "blue" (which precedes "brown" in this list) and skin "brown".
constexpr auto EYE_COLORS = std::to_array<std::string_view>({
    "blue", "brown", "green", "hazel", "amber", "gray", "grey", "violet", "purple", "black", "red"
});
constexpr auto SKIN_TONES = std::to_array<std::string_view>({
    "fair", "pale", "light", "medium", "tan", "olive", "brown", "dark", "ebony", "porcelain", "bronze",
    "caramel", "warm", "cool"
});
constexpr auto BODY_TYPES = std::to_array<std::string_view>({
    "slim", "skinny", "thin", "average", "athletic", "muscular", "heavy", "large", "tall", "short", "petite",
    "stocky", "lean", "broad", "curvy", "slender", "chubby", "fit"
});
constexpr auto ACCESSORIES = std::to_array<std::string_view>({
    "glasses", "sunglasses", "hat", "cap", "beanie", "scarf", "necklace", "pendant", "earrings", "bracelet",
    "watch", "ring", "backpack", "bag", "gloves", "belt", "tie", "bow", "crown", "headband"
});
constexpr auto FEATURES = std::to_array<std::string_view>({
    "scar", "scars", "tattoo", "tattoos", "freckles", "mole", "birthmark", "beard", "mustache", "goatee",
    "monocle", "prosthetic", "piercing", "piercings", "dimples", "cleft chin"
});

constexpr auto AGE_WORDS = std::to_array<std::string_view>({
    "young", "teen", "adult", "middle-aged", "middle aged", "elderly", "old"
});
constexpr auto YEAR_WORDS = std::to_array<std::string_view>({"-year-old", "-year", " years", " year"});

// The gender lists are tried non-binary, then female, then male, so "woman" and "female" are not
// read as the "man" and "male" they contain. Short words still match inside others: "he" is found
// in "the".
constexpr auto NON_BINARY_WORDS = std::to_array<std::string_view>({"non-binary", "nonbinary", "nb", "enby"});
constexpr auto FEMALE_WORDS = std::to_array<std::string_view>({"female", "woman", "girl", "lady", "she", "her"});
constexpr auto MALE_WORDS = std::to_array<std::string_view>({"male", "man", "boy", "guy", "he", "him"});

bool contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

std::string first_keyword(std::string_view description, Keywords keywords) {
    const std::string text = lower_ascii(description);
    for (std::string_view k : keywords) {
        if (contains(text, k)) return std::string(k);
    }
    return "";
}

std::string every_keyword(std::string_view description, Keywords keywords) {
    const std::string text = lower_ascii(description);
    std::string out;
    for (std::string_view k : keywords) {
        if (!contains(text, k)) continue;
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// Compilation fails if a list's length differs from these counts.
static_assert(HAIR_COLORS.size() == 20 && HAIR_STYLES.size() == 21 && EYE_COLORS.size() == 11);
static_assert(SKIN_TONES.size() == 14 && BODY_TYPES.size() == 18);
static_assert(ACCESSORIES.size() == 20 && FEATURES.size() == 16);

bool is_digit(char ch) { return ch >= '0' && ch <= '9'; }

}  // namespace

std::string extract_age(std::string_view description) {
    const std::string text = lower_ascii(description);
    const std::size_t length = text.size();
    // Runs of digits start only before the last three characters.
    std::size_t i = 0;
    // In "a 25-year-old", the run "25" is followed by "-year" and returned. In "age 25" the run
    // starts within the last three characters and is never examined, so the age words decide.
    while (i + 3 < length) {
        if (!is_digit(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < length && is_digit(text[end])) ++end;
        const std::string_view after = std::string_view(text).substr(end);
        for (std::string_view y : YEAR_WORDS) {
            if (after.starts_with(y)) return text.substr(i, end - i);
        }
        // A run without a year word is skipped whole, so its inner digits are not tried again.
        i = end;
    }
    // Digits win over age words; among the words, list order decides, so "young" beats "old", and
    // "old" also matches inside "golden".
    return first_keyword(text, AGE_WORDS);
}

std::string extract_gender(std::string_view description) {
    const std::string text = lower_ascii(description);
    if (!first_keyword(text, NON_BINARY_WORDS).empty()) return "non-binary";
    if (!first_keyword(text, FEMALE_WORDS).empty()) return "female";
    if (!first_keyword(text, MALE_WORDS).empty()) return "male";
    return "";
}

std::string extract_hair_color(std::string_view description) { return first_keyword(description, HAIR_COLORS); }
std::string extract_hair_style(std::string_view description) { return first_keyword(description, HAIR_STYLES); }
std::string extract_eye_color(std::string_view description) { return first_keyword(description, EYE_COLORS); }
std::string extract_skin_tone(std::string_view description) { return first_keyword(description, SKIN_TONES); }
std::string extract_body_type(std::string_view description) { return first_keyword(description, BODY_TYPES); }

std::string extract_outfit(std::string_view description) {
    const std::string text = lower_ascii(description);
    const std::string_view view = text;
    constexpr std::string_view wearing = "wearing ";
    constexpr std::string_view dressed = "dressed in ";
    // The phrase runs to the end of the text when no delimiter follows. "Tall, wearing a red coat.
    // Smiles" gives "a red coat". "wearing " is tried first, wherever in the text it occurs.
    if (const std::size_t at = view.find(wearing); at != std::string_view::npos) {
        const std::string_view rest = view.substr(at + wearing.size());
        return std::string(rest.substr(0, rest.find_first_of(",.")));
    }
    // Unlike the "wearing " phrase, this one does not stop at a period.
    if (const std::size_t at = view.find(dressed); at != std::string_view::npos) {
        const std::string_view rest = view.substr(at + dressed.size());
        return std::string(rest.substr(0, rest.find(',')));
    }
    return "";
}

std::string extract_accessories(std::string_view description) { return every_keyword(description, ACCESSORIES); }
std::string extract_distinguishing_features(std::string_view description) {
    return every_keyword(description, FEATURES);
}

Character_Prompt_Template parse_description_to_template(std::string_view description) {
    return Character_Prompt_Template{
        .age = extract_age(description),
        .gender = extract_gender(description),
        .hair_color = extract_hair_color(description),
        .hair_style = extract_hair_style(description),
        .skin_tone = extract_skin_tone(description),
        .eye_color = extract_eye_color(description),
        .body_type = extract_body_type(description),
        .outfit = extract_outfit(description),
        .accessories = extract_accessories(description),
        .distinguishing_features = extract_distinguishing_features(description),
    };
}

Color_Palette extract_color_palette(std::string_view description) {
    return Color_Palette{
        .hair = extract_hair_color(description),
        .eyes = extract_eye_color(description),
        .skin = extract_skin_tone(description),
        .outfit = extract_outfit(description),
    };
}

Character update_character_from_description(const Character& c) {
    Character out = c;
    // Template and palette are rebuilt in full, so edits made to them earlier are replaced.
    out.prompt_template = parse_description_to_template(c.description);
    out.color_palette = extract_color_palette(c.description);
    // A seed set earlier is kept. An empty name hashes to 0, so its character's seed stays 0.
    if (out.seed == 0) out.seed = derive_seed_from_string(c.name);
    return out;
}

std::vector<Character> update_all_characters_from_descriptions(const std::vector<Character>& characters) {
    std::vector<Character> out;
    out.reserve(characters.size());
    for (const Character& c : characters) out.push_back(update_character_from_description(c));
    return out;
}

}  // namespace inkloom
