/*
 * Checks that the lite build's character prompt with a style is the style, then " style. ", then
 * the plain prompt, even when the style is empty, and that the plain prompt opens with the age and
 * gender.
 */
#include "core/character_prompt.h"
#include "shared/profile.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

TEST(LiteCharacterPrompt, AlwaysNamesTheArtStyle) {
    ASSERT_STREQ(build_profile().program_name, "inkloom-lite");
    Character c;
    c.prompt_template.age = "30";
    c.prompt_template.gender = "man";
    const std::string plain = build_character_prompt(c, "", "", "");
    EXPECT_EQ(build_character_prompt_with_style(c, "", "", "", "manga"), "manga style. " + plain);
    // An empty style still writes its separator.
    EXPECT_EQ(build_character_prompt_with_style(c, "", "", "", ""), " style. " + plain);
    EXPECT_EQ(plain.substr(0, 16), "30-year-old man,");
}

}  // namespace
}  // namespace inkloom
