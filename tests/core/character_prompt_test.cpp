/*
 * Pins the seed hashing and the prompt text built from a character's template. hash_char folds a
 * value into a 32-bit int as h x 31 + value, wrapping on overflow. hash_string feeds it one code
 * point per UTF-8 sequence, and derive_seed_from_string turns a negative hash positive.
 * generate_panel_seed hashes its parts joined with underscores, and build_character_prompt writes
 * the template fields in a fixed order, with defaults for empty ones.
 */
#include "core/character_prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace inkloom {
namespace {

// Hashes from 0, so each result can be set beside the seed derive_seed_from_string gives for the
// same text.
std::int32_t hash_of(std::string_view s) {
    std::int32_t h = 0;
    hash_string(h, s);
    return h;
}

TEST(Seeds, DerivedFromTextByCodePoint) {
    struct Case {
        const char* name;
        std::string text;
        std::int32_t hash;
        std::int64_t seed;
    };
    // "abc" traces as 97 x 31 + 98 = 3105, then 3105 x 31 + 99 = 96354. The seed equals the hash
    // whenever the hash is not negative.
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"ascii", "abc", 96354, 96354},
        {"accented letter counts its code point", "caf\xC3\xA9", 3045921, 3045921},
        {"several accents, negative hash is negated", "Zo\xC3\xAB \xC3\x85nstr\xC3\xB6m", -761124971, 761124971},
        {"four-byte sequence", "\xF0\x9F\x98\x80", 0x1F600, 0x1F600},
        {"invalid byte counts as U+FFFD", "a\xFF" "b", 2124838, 2124838},
        {"truncated sequence is one U+FFFD", "\xC3", 65533, 65533},
        {"overlong form is two U+FFFD", "\xC0\x80", 2097056, 2097056},
        {"encoded surrogate is three U+FFFD", "\xED\xA0\x80", 65074269, 65074269},
        {"above U+10FFFF is four U+FFFD", "\xF4\x90\x80\x80", 2017367872, 2017367872},
        {"lone continuation byte is one U+FFFD", "a\x80", 68540, 68540},
        {"sequence cut short: each byte one U+FFFD", "\xE2\x82" "a", 65008833, 65008833},
        {"most negative hash gives 1", "polygenelubricants", std::numeric_limits<std::int32_t>::min(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hash_of(c.text), c.hash);
        EXPECT_EQ(derive_seed_from_string(c.text), c.seed);
    }
}

TEST(Seeds, HashStepsWrapAndWriteNumbersInDecimal) {
    // Starting at the largest int32 and adding 255 shows the step wraps rather than saturating;
    // the expected value is computed in unsigned arithmetic.
    std::int32_t h = std::numeric_limits<std::int32_t>::max();
    hash_char(h, 0xFF);  // takes the byte's value 255, wrapping
    EXPECT_EQ(h, static_cast<std::int32_t>(0x7FFFFFFFu * 31u + 255u));

    struct Case {
        std::int64_t n;
        std::string text;
    };
    const Case cases[] = {{0, "0"},
                          {-3, "-3"},
                          {1234567890123, "1234567890123"},
                          {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"}};
    for (const Case& c : cases) {
        // Starting both at 17 rather than 0 shows the digits are folded into an existing hash. The
        // int64 minimum, whose magnitude no int64 holds, must still come out as its full decimal
        // text.
        std::int32_t from_int = 17;
        std::int32_t from_text = 17;
        hash_decimal_int(from_int, c.n);
        hash_string(from_text, c.text);
        EXPECT_EQ(from_int, from_text) << c.text;
    }
}

TEST(Seeds, PanelSeedEqualsSeedOfJoinedText) {
    struct Case {
        const char* project;
        std::int64_t page, panel;
        const char* panel_id;
        const char* joined;
    };
    const Case cases[] = {
        {"abc", 1, 2, "x", "abc_1_2_x"},
        {"p", 0, 1, "x", "p_0_1_x"},
        {"p", -3, 1, "x", "p_-3_1_x"},
        {"proj_\xC3\xA9t\xC3\xA9", 1, 12, "panel_002_012", "proj_\xC3\xA9t\xC3\xA9_1_12_panel_002_012"},
    };
    for (const Case& c : cases) {
        // Page numbers are written as plain decimals, a negative one with its sign.
        EXPECT_EQ(generate_panel_seed(c.project, c.page, c.panel, c.panel_id), derive_seed_from_string(c.joined))
            << c.joined;
    }
    EXPECT_EQ(generate_panel_seed("abc", 1, 2, "x"), 203751552);
    EXPECT_EQ(generate_panel_seed("p", 0, 1, "x"), 911824180);
}

TEST(CharacterPrompt, EmptyTemplateKeepsEverySeparator) {
    const Character c;
    // An empty template gives the defaults for age, gender, build, outfit and accessories. The
    // empty hair, eye and skin values still leave their spaces, and the four empty trailing parts
    // each still add ", ".
    EXPECT_EQ(build_character_prompt(c, "", "", ""),
              "young adult-year-old person,   hair,  eyes,  skin, average build, wearing casual clothing, "
              "no accessories, , , , ");
    // An empty art style adds nothing in this program.
    EXPECT_EQ(build_character_prompt_with_style(c, "", "", "", ""), build_character_prompt(c, "", "", ""));
}

TEST(CharacterPrompt, FullTemplateEyesBeforeSkinAndStylePrefix) {
    Character c;
    c.prompt_template = Character_Prompt_Template{
        .age = "25",
        .gender = "woman",
        .hair_color = "red",
        .hair_style = "curly",
        .skin_tone = "fair",
        .eye_color = "green",
        .body_type = "slim",
        .outfit = "a leather jacket",
        .accessories = "glasses",
        .distinguishing_features = "freckles",
    };
    const std::string plain =
        "25-year-old woman, red curly hair, green eyes, fair skin, slim build, wearing a leather jacket, glasses, "
        "freckles, running, city street, neon lighting";
    // Eyes come before skin, and the action, setting and lighting follow the features in that
    // order.
    EXPECT_EQ(build_character_prompt(c, "running", "city street", "neon lighting"), plain);
    EXPECT_EQ(build_character_prompt_with_style(c, "running", "city street", "neon lighting", "manga"),
              "manga style. " + plain);
}

TEST(CharacterPrompt, BlankValuesAreNotReplacedByDefaults) {
    Character c;
    c.prompt_template.age = " ";
    c.prompt_template.accessories = " ";
    // Only empty values take defaults: a single space is kept, giving " -year-old person" and a
    // blank accessories slot.
    const std::string out = build_character_prompt(c, "a", "b", "c");
    EXPECT_EQ(out.substr(0, 17), " -year-old person");
    EXPECT_NE(out.find("casual clothing,  , , a, b, c"), std::string::npos) << out;
}

}  // namespace
}  // namespace inkloom
