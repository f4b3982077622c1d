/*
 * Checks the exact prompts the lite build sends through a scripted transport. Panel prompts are
 * the style text, the description, an empty character list, the shot type's name and a quality
 * suffix, with no genre or audience keywords even when these are passed. Character prompts add a
 * style sentence and the sentence built from a character whose fields are unset, which
 * BLANK_SENTENCE holds.
 */
#include "adapters/fal_generation.h"

#include <gtest/gtest.h>

#include <string>

#include "shared/profile.h"
#include "support/fake_fal_transport.h"

namespace inkloom {
namespace {

using test::fal_url;
using test::Scripted_Fal;

const std::string NOIR =
    "film noir style, high contrast black and white, dramatic chiaroscuro lighting, gritty, "
    "shadow-heavy, 1940s aesthetic";
const std::string WESTERN =
    "American comic book style, bold outlines, vibrant colors, dynamic poses, cross-hatching, "
    "Ben-Day dots, left-to-right reading";
const std::string QUALITY =
    "high quality, detailed, clean lines, vibrant colors, professional illustration, best "
    "quality, masterpiece";
const std::string BLANK_SENTENCE =
    "young adult-year-old person,   hair,  eyes,  skin, average build, wearing casual clothing, "
    "no accessories, , , , ";

// inkloom-lite's prompts carry no genre or audience keywords (even when
// given them), and its character sentence always names the style.
TEST(LiteFalGeneration, PromptsWithoutGenreOrAudience) {
    ASSERT_FALSE(build_profile().genre_audience_in_prompts);
    Config cfg;
    cfg.fal_api_key = "k";
    Fal_Generation_Queue q = new_fal_queue(2);
    Scripted_Fal fal{{fal_url("https://cdn/a.png")}};
    const Fal_Client client = fal.client(&q);

    Panel p;
    p.panel_id = "p1-1";
    p.panel_number = 1;
    p.shot_type = Shot_Type::Over_Shoulder;
    p.description = "Rain on the window";
    Character c;
    c.id = "c";

    ASSERT_TRUE(generate_panel_image(client, cfg, p, {c}, "noir", "proj").is_ok());
    ASSERT_TRUE(generate_all_panels_batched(client, cfg, {p}, {c}, "noir", "proj").is_ok());
    ASSERT_TRUE(generate_panel_image(client, cfg, p, {c}, "noir", "proj", "horror", "teens").is_ok());
    ASSERT_TRUE(generate_character_reference(client, cfg, c, "").is_ok());
    ASSERT_TRUE(generate_character_sheet(client, cfg, c, "noir").is_ok());
    // Three panel calls, one call for the reference and four for the sheet make eight, so index 3
    // is the reference and index 7 is the sheet's last call, the back view.
    ASSERT_EQ(fal.calls.size(), 8u);

    const std::string panel_prompt =
        NOIR + " comic panel. Rain on the window. Characters: . Over_Shoulder shot. " + QUALITY;
    // The call given horror and teens builds the same prompt as the two calls made without them.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(fal.calls[i].prompt, panel_prompt) << i;
    // With an empty style the reference falls back to the WESTERN text and still writes " style. "
    // with nothing before it.
    EXPECT_EQ(fal.calls[3].prompt,
              WESTERN + ".  style. " + BLANK_SENTENCE +
                  ", standing in neutral pose facing camera, character portrait, clean "
                  "background, studio lighting, white background, front-facing portrait, "
                  "centered composition. " +
                  QUALITY);
    EXPECT_EQ(fal.calls[7].prompt,
              NOIR + ". noir style. " + BLANK_SENTENCE +
                  ", back view showing hair and outfit from behind, character sheet, clean "
                  "background, studio lighting, white background, centered composition. " +
                  QUALITY);
}

}  // namespace
}  // namespace inkloom
