/*
 * Checks the prompt tables and the functions that read free text into them: art styles, genre and
 * audience keyword rows, image sizes for shot types, and emotions. The classifiers shown ignore
 * case and look for a stem or key anywhere in the text. They try rules or rows in a fixed order,
 * take the first hit and fall back to a default when nothing matches. The keyword texts end up in
 * image prompts, so the tests pin them byte for byte, along with the order of each table.
 */
#include "core/prompt_consts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <string_view>

namespace inkloom {
namespace {

// A stem can sit anywhere in the text, so "Hand-drawn" hits "draw". Spaces are not removed, so "m
// a n g a" matches nothing. Text that matches no rule, the empty string included, gives
// Western_Comic.
TEST(ArtStyle, ClassifiesByFirstMatchingRule) {
    struct Case {
        std::string raw;
        Art_Style_Key key;
    };
    const Case cases[] = {
        {"", Art_Style_Key::Western_Comic},
        {"photorealistic", Art_Style_Key::Western_Comic},
        {"Manga comic", Art_Style_Key::Manga},           // rule 1 before rule 2
        {"pixel comic", Art_Style_Key::Western_Comic},   // "comic" is tested before "pixel"
        {"AMERICAN", Art_Style_Key::Western_Comic},
        {"Retro 8-bit", Art_Style_Key::Pixel_Art},
        {"16-BIT", Art_Style_Key::Pixel_Art},
        {"soft Watercolour", Art_Style_Key::Watercolor},
        {"neon noir", Art_Style_Key::Noir},              // noir before neon
        {"Super Deformed", Art_Style_Key::Chibi},
        {"Hand-drawn", Art_Style_Key::Sketch},           // contains "draw"
        {"pencil", Art_Style_Key::Sketch},
        {"synthwave", Art_Style_Key::Cyberpunk},
        {"Cyberpunk", Art_Style_Key::Cyberpunk},
        {"m a n g a", Art_Style_Key::Western_Comic},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_art_style_key(c.raw), c.key) << c.raw;
    }
}

TEST(ArtStyle, KeywordsPerKey) {
    // Only the first twenty characters of the Manga row are pinned here; every row is pinned in
    // full in Keywords.EveryRowInOrderByteExact.
    EXPECT_EQ(get_style_keywords(Art_Style_Key::Manga).substr(0, 20), "Japanese manga style");
    EXPECT_EQ(get_style_keywords(Art_Style_Key::Cyberpunk),
              "cyberpunk aesthetic, neon lighting, futuristic cityscapes, holographic elements, high contrast, "
              "synthwave colors");
    EXPECT_EQ(get_style_keywords(Art_Style_Key::Noir),
              "film noir style, high contrast black and white, dramatic chiaroscuro lighting, gritty, "
              "shadow-heavy, 1940s aesthetic");
    // Casting the index to a key must give that very row, so each key's numeric value is its
    // position in STYLE_KEYWORDS; reordering either the enum or the table breaks this.
    for (std::size_t i = 0; i < STYLE_KEYWORDS.size(); ++i) {
        EXPECT_EQ(get_style_keywords(static_cast<Art_Style_Key>(i)), STYLE_KEYWORDS[i]);
        EXPECT_FALSE(STYLE_KEYWORDS[i].empty());
    }
}

// The genre row chosen for a text, by key ("" when none).
std::string genre_row(std::string_view raw) {
    // The lookup returns only text, so the row is found by comparing that text with each row's
    // text; when no row matches, the text must be empty, or the lookup produced something outside
    // the table.
    const std::string_view kw = get_genre_keywords(raw);
    for (const auto& e : GENRE_KEYWORDS) {
        if (e.keywords == kw) return std::string(e.key);
    }
    EXPECT_EQ(kw, "") << raw;
    return "";
}

// Same as genre_row, over the audience table.
std::string audience_row(std::string_view raw) {
    const std::string_view kw = get_audience_keywords(raw);
    for (const auto& e : AUDIENCE_KEYWORDS) {
        if (e.keywords == kw) return std::string(e.key);
    }
    EXPECT_EQ(kw, "") << raw;
    return "";
}

// A row matches when its key appears anywhere in the text, ignoring case, and rows are tried in
// table order. So "melodrama" lands on drama, and "Historical mecha" on mecha, because mecha's row
// comes before historical's. "slice-of-life" and "scifi" match nothing, because the keys are
// "slice of life" and "sci-fi".
TEST(GenreKeywords, FirstRowOfTheTableWins) {
    struct Case {
        std::string raw;
        std::string row;
    };
    const Case cases[] = {
        {"", ""},
        {"  Action  ", "action"},
        {"transaction thriller", "action"},  // "action" inside "transaction"
        {"romantic comedy", "comedy"},        // "romantic" does not contain "romance"
        {"sci-fi horror", "horror"},          // the earlier row wins, not the earlier word
        {"SCI-FI", "sci-fi"},
        {"slice-of-life", ""},
        {"scifi", ""},
        {"Slice of Life", "slice of life"},
        {"melodrama", "drama"},
        {"Historical mecha", "mecha"},
        {"\tthriller\n", "thriller"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(genre_row(c.raw), c.row) << c.raw;
    }
    EXPECT_EQ(get_genre_keywords("horror"),
              "horror atmosphere, dark shadows, eerie lighting, unsettling composition, creepy textures, menacing "
              "ambiance");
}

// The same rule as for genres applies: "teenagers" does not contain "teens" and "general" names no
// row, so both give empty text. In "adults and children", the children row comes first in the
// table and wins.
TEST(AudienceKeywords, FirstRowOfTheTableWins) {
    struct Case {
        std::string raw;
        std::string row;
    };
    const Case cases[] = {
        {"", ""},
        {"general", ""},
        {"teenagers", ""},                    // the key is "teens"
        {"Teens", "teens"},
        {"young adults", "young adult"},      // precedes "adults"
        {"adults and children", "children"},
        {" ALL AGES ", "all ages"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(audience_row(c.raw), c.row) << c.raw;
    }
    EXPECT_EQ(get_audience_keywords("all ages"),
              "all-ages appeal, clean art, universal themes, accessible design, family-friendly, broad appeal");
}

// Every row's text, byte for byte and in table order: the prompts carry these
// texts, so a typo or two swapped rows would change every generated image.
TEST(Keywords, EveryRowInOrderByteExact) {
    struct Style_Row {
        Art_Style_Key key;
        std::string_view text;
    };
    const Style_Row styles[] = {
        {Art_Style_Key::Manga,
         "Japanese manga style, black and white ink, screentone shading, speed lines, dramatic shadows, "
         "clean linework, right-to-left reading"},
        {Art_Style_Key::Western_Comic,
         "American comic book style, bold outlines, vibrant colors, dynamic poses, cross-hatching, "
         "Ben-Day dots, left-to-right reading"},
        {Art_Style_Key::Pixel_Art,
         "16-bit pixel art style, retro game aesthetic, limited color palette, crisp pixels, dithering, nostalgic"},
        {Art_Style_Key::Watercolor,
         "watercolor painting style, soft edges, paper texture, translucent washes, delicate linework, artistic"},
        {Art_Style_Key::Noir,
         "film noir style, high contrast black and white, dramatic chiaroscuro lighting, gritty, "
         "shadow-heavy, 1940s aesthetic"},
        {Art_Style_Key::Chibi,
         "chibi anime style, super deformed characters, big heads, small bodies, cute, colorful, expressive"},
        {Art_Style_Key::Sketch,
         "pencil sketch style, rough linework, cross-hatching, construction lines, draft aesthetic, monochrome"},
        {Art_Style_Key::Cyberpunk,
         "cyberpunk aesthetic, neon lighting, futuristic cityscapes, holographic elements, high contrast, "
         "synthwave colors"},
    };
    // Each count is checked before its loop, so a row added to or dropped from a table fails here
    // instead of going unchecked.
    ASSERT_EQ(std::size(styles), STYLE_KEYWORDS.size());
    for (const Style_Row& r : styles) {
        EXPECT_EQ(get_style_keywords(r.key), r.text) << static_cast<int>(r.key);
    }

    struct Row {
        std::string_view key;
        std::string_view text;
    };
    const Row genres[] = {
        {"action",
         "action-packed, dynamic compositions, explosive motion, intense combat, heroic moments, dramatic clashes"},
        {"adventure",
         "epic adventure, sprawling landscapes, exploration, treasure maps, ancient ruins, journey narrative"},
        {"romance",
         "romantic atmosphere, tender moments, soft lighting, emotional glances, intimate compositions, "
         "warm palette"},
        {"comedy",
         "comedic, exaggerated expressions, slapstick poses, funny situations, dynamic sight gags, lively energy"},
        {"horror",
         "horror atmosphere, dark shadows, eerie lighting, unsettling composition, creepy textures, "
         "menacing ambiance"},
        {"sci-fi",
         "science fiction, futuristic technology, space environments, advanced gadgets, alien architecture, "
         "high-tech aesthetics"},
        {"fantasy",
         "fantasy world, magical effects, mythical creatures, enchanted environments, arcane symbols, "
         "ethereal lighting"},
        {"mystery",
         "mystery and intrigue, moody shadows, noir lighting, suspenseful composition, hidden details, fog and mist"},
        {"slice of life",
         "slice of life, everyday warmth, cozy interiors, natural lighting, relatable moments, gentle pacing"},
        {"drama",
         "dramatic tension, emotional intensity, cinematic lighting, powerful expressions, charged atmosphere"},
        {"superhero",
         "superhero, heroic poses, dynamic action, bold colors, iconic costumes, epic scale, power effects"},
        {"mecha",
         "mecha, giant robots, mechanical details, cockpit interiors, metallic surfaces, transformable machines"},
        {"thriller",
         "thriller, tense atmosphere, paranoid compositions, sharp shadows, edge-of-seat framing, "
         "cliffhanger moments"},
        {"historical",
         "historical, period-accurate details, classical architecture, period costumes, aged textures, "
         "antiqued palette"},
    };
    const Row audiences[] = {
        {"children",
         "child-friendly, bright colors, simple shapes, round features, safe content, age-appropriate, whimsical"},
        {"teens",
         "teen-oriented, expressive characters, relatable themes, modern style, vibrant energy, coming-of-age"},
        {"young adult",
         "young adult, sophisticated storytelling, complex characters, stylish art, mature themes, "
         "contemporary feel"},
        {"adults",
         "mature audience, sophisticated composition, nuanced storytelling, detailed artwork, complex themes"},
        {"all ages",
         "all-ages appeal, clean art, universal themes, accessible design, family-friendly, broad appeal"},
    };
    // Genre keys are compared by index, which pins the table order; that order decides which row
    // wins for text that names two genres.
    ASSERT_EQ(std::size(genres), GENRE_KEYWORDS.size());
    for (std::size_t i = 0; i < std::size(genres); ++i) {
        EXPECT_EQ(GENRE_KEYWORDS[i].key, genres[i].key) << i;
        EXPECT_EQ(get_genre_keywords(genres[i].key), genres[i].text) << genres[i].key;
    }
    ASSERT_EQ(std::size(audiences), AUDIENCE_KEYWORDS.size());
    for (std::size_t i = 0; i < std::size(audiences); ++i) {
        EXPECT_EQ(AUDIENCE_KEYWORDS[i].key, audiences[i].key) << i;
        EXPECT_EQ(get_audience_keywords(audiences[i].key), audiences[i].text) << audiences[i].key;
    }
}

// Establishing, wide and aerial shots get 16:9 landscape, close-ups get 4:3 portrait and extreme
// close-ups get square HD. A shot type outside the enum falls back to 4:3 landscape, the same as a
// medium shot. sdxl_size_name gives the lower-case name of each size.
TEST(ImageSize, ShotTypesAndNames) {
    struct Case {
        Shot_Type shot;
        Sdxl_Image_Size size;
        const char* name;
    };
    const Case cases[] = {
        {Shot_Type::Establishing, Sdxl_Image_Size::Landscape_16_9, "landscape_16_9"},
        {Shot_Type::Wide, Sdxl_Image_Size::Landscape_16_9, "landscape_16_9"},
        {Shot_Type::Aerial, Sdxl_Image_Size::Landscape_16_9, "landscape_16_9"},
        {Shot_Type::Medium, Sdxl_Image_Size::Landscape_4_3, "landscape_4_3"},
        {Shot_Type::Over_Shoulder, Sdxl_Image_Size::Landscape_4_3, "landscape_4_3"},
        {Shot_Type::Close_Up, Sdxl_Image_Size::Portrait_4_3, "portrait_4_3"},
        {Shot_Type::Extreme_Close_Up, Sdxl_Image_Size::Square_HD, "square_hd"},
        {static_cast<Shot_Type>(99), Sdxl_Image_Size::Landscape_4_3, "landscape_4_3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get_image_size_for_shot_type(c.shot), c.size) << static_cast<int>(c.shot);
        EXPECT_EQ(sdxl_size_name(get_image_size_for_shot_type(c.shot)), c.name);
    }
    // Square and Portrait_16_9 have names even though no shot type here maps to them, and an
    // out-of-range size is named landscape_4_3.
    EXPECT_EQ(sdxl_size_name(Sdxl_Image_Size::Square), "square");
    EXPECT_EQ(sdxl_size_name(Sdxl_Image_Size::Portrait_16_9), "portrait_16_9");
    EXPECT_EQ(sdxl_size_name(static_cast<Sdxl_Image_Size>(-1)), "landscape_4_3");
}

// Stems are looked for anywhere in the text, ignoring case, and the order of the categories
// decides ties. "scared" matches no stem and stays Neutral. A stem can sit inside an unrelated
// word, as "sad" does in "crusade".
TEST(Emotion, ClassifiesWordStemsInOrder) {
    struct Case {
        std::string raw;
        Emotion emotion;
    };
    const Case cases[] = {
        {"", Emotion::Neutral},
        {"scared", Emotion::Neutral},
        {"crying with joy", Emotion::Happy},  // Happy is tested first
        {"Big SMILE", Emotion::Happy},
        {"smiling", Emotion::Neutral},        // the stem is "smile", not "smil"
        {"crusade", Emotion::Sad},            // contains "sad"
        {"SORROWFUL", Emotion::Sad},
        {"enraged", Emotion::Angry},
        {"Surprised!", Emotion::Surprised},
        {"shocked", Emotion::Surprised},
        {"resolved", Emotion::Determined},
        {"Determination", Emotion::Determined},
        {" focused ", Emotion::Determined},
        {"calm", Emotion::Neutral},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_emotion(c.raw), c.emotion) << c.raw;
    }
}

}  // namespace
}  // namespace inkloom
