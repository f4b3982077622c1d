/*
 * Checks the keyword parser that turns a free-text character description into a
 * Character_Prompt_Template and a Color_Palette. Single-valued fields take the first match in a
 * fixed keyword list, multi-valued ones list every match, and outfit and age follow their own
 * rules. The field extractors are also tested one by one. update_character_from_description and
 * update_all_characters_from_descriptions then write those results into a Character, filling a
 * zero seed from derive_seed_from_string.
 */
#include "core/character_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/character_prompt.h"

namespace inkloom {
namespace {

struct Template_Case {
    std::string description;
    Character_Prompt_Template expected;
};

TEST(ParseDescription, DescriptionsToTemplates) {
    // Each field is taken on its own from the whole lower-cased text. A colour word therefore
    // fills hair_color, eye_color and any other list that holds it, whatever noun it precedes, as
    // "blue eyes" and "Gray Armor" show.
    const std::vector<Template_Case> cases = {
        {"A 25-year-old woman with long red hair and green eyes, wearing a leather jacket. She carries a bag.",
         {.age = "25", .gender = "female", .hair_color = "red", .hair_style = "long", .eye_color = "green",
          .outfit = "a leather jacket", .accessories = "ring, bag"}},  // "ring" from "wearing"
        {"an old man", {.age = "old", .gender = "male"}},
        // "golden" holds "old", "the" holds "he".
        {"the golden knight", {.age = "old", .gender = "male", .hair_color = "golden"}},
        // The list's order decides, not the order in the text; one word serves several lists.
        {"Brown and black hair, blue eyes",
         {.hair_color = "black", .skin_tone = "brown", .eye_color = "blue"}},
        {"blue eyes", {.hair_color = "blue", .eye_color = "blue"}},
        {"A SHORT, Muscular Guy dressed in Gray Armor, with a SCAR and tattoos",
         {.gender = "male", .hair_color = "gray", .hair_style = "short", .eye_color = "gray",
          .body_type = "muscular", .outfit = "gray armor", .distinguishing_features = "scar, tattoo, tattoos"}},
        {"Elderly nonbinary wizard, pale, tall and thin, sunglasses and a pendant necklace",
         {.age = "elderly", .gender = "non-binary", .skin_tone = "pale", .body_type = "thin",
          .accessories = "glasses, sunglasses, necklace, pendant"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_description_to_template(c.description), c.expected) << c.description;
    }
}

using Extractor = std::string (*)(std::string_view);

// Each case names the extractor it calls, so one table covers every function with this
// string_view-to-string shape.
struct Field_Case {
    const char* field;
    Extractor extract;
    std::string description;
    std::string expected;
};

TEST(ParseDescription, FieldRules) {
    // For age, a run of digits counts only when a year word follows it. So 101 in "room 101" is
    // passed over for 35, "1990" and "19yo" give nothing, and "7 yrs old" falls through to the
    // word "old", because a failed digit search does not stop the word search.
    const std::vector<Field_Case> cases = {
        // Age: digits followed by a year word, looked for before the age words.
        {"age", extract_age, "Age 7 years", "7"},
        {"age", extract_age, "a 30 year old", "30"},
        {"age", extract_age, "a 40-year veteran", "40"},
        {"age", extract_age, "12 years", "12"},
        {"age", extract_age, "room 101, a 35-year-old guard", "35"},
        {"age", extract_age, "an old soul of 300 years", "300"},
        {"age", extract_age, "born in 1990", ""},
        {"age", extract_age, "a 19yo", ""},
        {"age", extract_age, "7 yrs old", "old"},
        // Runs of digits are looked for only before the last three characters.
        {"age", extract_age, "aged 99", ""},
        {"age", extract_age, "9 year", "9"},
        {"age", extract_age, "99", ""},
        // Age words, in list order.
        {"age", extract_age, "a YOUNG Woman", "young"},
        {"age", extract_age, "an elderly teen", "teen"},
        {"age", extract_age, "a middle-aged baker", "middle-aged"},
        {"age", extract_age, "middle aged", "middle aged"},
        {"age", extract_age, "a golden retriever", "old"},
        // Gender: non-binary, then female, then male.
        {"gender", extract_gender, "a female pilot", "female"},
        {"gender", extract_gender, "Enby artist, she/they", "non-binary"},
        {"gender", extract_gender, "the lady", "female"},
        {"gender", extract_gender, "a boy", "male"},
        {"gender", extract_gender, "a cat", ""},
        // Outfit: "wearing " stops at ',' or '.', "dressed in " only at ','.
        {"outfit", extract_outfit, "dressed in a blue suit. tie", "a blue suit. tie"},
        {"outfit", extract_outfit, "wearing a blue suit. tie", "a blue suit"},
        {"outfit", extract_outfit, "Wearing A Coat", "a coat"},
        {"outfit", extract_outfit, "wearing  a cape , proud", " a cape "},
        {"outfit", extract_outfit, "Dressed in rags, wearing a crown. Proud", "a crown"},
        {"outfit", extract_outfit, "dressed in black, then wearing red", "red"},
        {"outfit", extract_outfit, "wearing ", ""},
        {"outfit", extract_outfit, "always wearing", ""},
        // Every keyword found, in list order.
        {"accessories", extract_accessories, "gold earrings and a ring", "earrings, ring"},
        {"accessories", extract_accessories, "sunglasses", "glasses, sunglasses"},
        {"accessories", extract_accessories, "a Crown, a BOW TIE and a backpack",
         "backpack, tie, bow, crown"},
        {"accessories", extract_accessories, "nothing at all", ""},
        {"features", extract_distinguishing_features, "scars and a beard", "scar, scars, beard"},
        {"features", extract_distinguishing_features, "Cleft Chin, dimples, a piercing", "piercing, dimples, cleft chin"},
        // Single-valued lists.
        {"hair style", extract_hair_style, "spikey mohawk", "spikey"},
        {"hair style", extract_hair_style, "buzz cut", "buzz cut"},
        {"eye color", extract_eye_color, "hazel and violet", "hazel"},
        {"skin tone", extract_skin_tone, "warm caramel", "caramel"},
        {"body type", extract_body_type, "a fit, slender runner", "slender"},
    };
    // For outfit, "wearing " is tried first and wins over an earlier "dressed in ". The text after
    // it is lower-cased but not trimmed (" a cape " keeps its spaces), and a keyword with nothing
    // after it gives an empty string.
    for (const auto& c : cases) {
        // Multi-valued fields join every matching keyword with ", " in list order, so one word can
        // match twice: "sunglasses" also holds "glasses", and "scars" holds "scar".
        EXPECT_EQ(c.extract(c.description), c.expected) << c.field << ": " << c.description;
    }
}

TEST(ColorPalette, HairEyesSkinAndWholeOutfit) {
    // The palette uses the same single-valued colour rules, but takes the outfit from "dressed in
    // " up to the first comma, so ". shy" stays in, lower-cased. An empty description gives an
    // empty palette.
    EXPECT_EQ(extract_color_palette("Pale girl with silver hair and amber eyes, dressed in a white coat. Shy"),
              (Color_Palette{.hair = "silver", .eyes = "amber", .skin = "pale", .outfit = "a white coat. shy"}));
    EXPECT_EQ(extract_color_palette(""), Color_Palette{});
}

TEST(UpdateCharacter, FillsTemplateAndPaletteAndSeedsOnlyZeroSeeds) {
    // Mira's old template and palette (age 99, green hair) are replaced whole, not merged. A zero
    // seed becomes the seed of her name, not her description, which is why the blank copy still
    // gets it.
    const Character mira{.id = "c1", .name = "Mira", .role = Character_Role::Antagonist,
                         .description = "a tall woman with curly black hair, wearing a red cloak",
                         .prompt_template = {.age = "99", .outfit = "old armour"},
                         .reference_image_url = "https://img/1.png", .character_sheet_urls = {"a", "b"},
                         .seed = 0, .color_palette = {.hair = "green"}, .appearance_count = 3,
                         .first_appearance_panel = "panel_001_002"};
    Character seeded = mira;
    seeded.id = "c2";
    seeded.seed = 42;
    Character blank = mira;
    blank.id = "c3";
    blank.description = "";

    const std::vector<Character> input = {mira, seeded, blank};
    const std::vector<Character> out = update_all_characters_from_descriptions(input);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(input[0], mira);  // the argument is left as it was

    Character expected = mira;
    // "black" fills eye_color too, though in the text it describes the hair; "tall" is the body
    // type, and "ring" again comes from "wearing".
    expected.prompt_template = {.gender = "female", .hair_color = "black", .hair_style = "curly",
                                .eye_color = "black", .body_type = "tall", .outfit = "a red cloak", .accessories = "ring"};
    expected.color_palette = {.hair = "black", .eyes = "black", .outfit = "a red cloak"};
    expected.seed = derive_seed_from_string("Mira");
    EXPECT_EQ(out[0], expected);
    EXPECT_NE(out[0].seed, 0);

    EXPECT_EQ(out[1].id, "c2");
    EXPECT_EQ(out[1].seed, 42);
    EXPECT_EQ(out[1].prompt_template, expected.prompt_template);

    EXPECT_EQ(out[2].id, "c3");
    EXPECT_EQ(out[2].prompt_template, Character_Prompt_Template{});
    EXPECT_EQ(out[2].color_palette, Color_Palette{});
    EXPECT_EQ(out[2].seed, derive_seed_from_string("Mira"));

    EXPECT_EQ(update_character_from_description(mira), expected);
    EXPECT_TRUE(update_all_characters_from_descriptions({}).empty());
}

}  // namespace
}  // namespace inkloom
