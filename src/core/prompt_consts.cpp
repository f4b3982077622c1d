/*
 * Turns free-text art-style, genre, audience and emotion words into enum values or fixed keyword
 * texts for image prompts, and maps shot types to image size classes and names. The parsers
 * lower-case their input with lower_ascii and test substrings in a fixed priority order, so the
 * first rule whose word occurs wins even when later rules would also match. Genre and audience
 * share one template lookup over their tables. An art style becomes an enum whose value indexes
 * STYLE_KEYWORDS. Every returned view refers to a string literal.
 */
#include "core/prompt_consts.h"

#include <initializer_list>
#include <string>

#include "core/text.h"

namespace inkloom {

// The row order must follow Art_Style_Key's values 0 to 7, because get_style_keywords indexes this
// array by the enum's value.
const std::array<std::string_view, 8> STYLE_KEYWORDS = {
    "Japanese manga style, black and white ink, screentone shading, speed lines, dramatic shadows, clean linework, "
    "right-to-left reading",
    "American comic book style, bold outlines, vibrant colors, dynamic poses, cross-hatching, Ben-Day dots, "
    "left-to-right reading",
    "16-bit pixel art style, retro game aesthetic, limited color palette, crisp pixels, dithering, nostalgic",
    "watercolor painting style, soft edges, paper texture, translucent washes, delicate linework, artistic",
    "film noir style, high contrast black and white, dramatic chiaroscuro lighting, gritty, shadow-heavy, 1940s "
    "aesthetic",
    "chibi anime style, super deformed characters, big heads, small bodies, cute, colorful, expressive",
    "pencil sketch style, rough linework, cross-hatching, construction lines, draft aesthetic, monochrome",
    "cyberpunk aesthetic, neon lighting, futuristic cityscapes, holographic elements, high contrast, synthwave colors",
};

// Keys are matched as substrings in table order. "Romantic Comedy" does not contain "romance", so
// it gets the comedy row. "Action Adventure" gets action. A hyphenated "slice-of-life" does not
// match the spaced "slice of life" key.
const std::array<Genre_Keyword_Entry, 14> GENRE_KEYWORDS = {{
    {"action", "action-packed, dynamic compositions, explosive motion, intense combat, heroic moments, dramatic clashes"},
    {"adventure", "epic adventure, sprawling landscapes, exploration, treasure maps, ancient ruins, journey narrative"},
    {"romance",
     "romantic atmosphere, tender moments, soft lighting, emotional glances, intimate compositions, warm palette"},
    {"comedy",
     "comedic, exaggerated expressions, slapstick poses, funny situations, dynamic sight gags, lively energy"},
    {"horror",
     "horror atmosphere, dark shadows, eerie lighting, unsettling composition, creepy textures, menacing ambiance"},
    {"sci-fi",
     "science fiction, futuristic technology, space environments, advanced gadgets, alien architecture, high-tech "
     "aesthetics"},
    {"fantasy",
     "fantasy world, magical effects, mythical creatures, enchanted environments, arcane symbols, ethereal lighting"},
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
     "thriller, tense atmosphere, paranoid compositions, sharp shadows, edge-of-seat framing, cliffhanger moments"},
    {"historical",
     "historical, period-accurate details, classical architecture, period costumes, aged textures, antiqued palette"},
}};

// "young adult" comes before "adults", so "young adults" takes the young adult row. A plain
// "adult" matches neither row.
const std::array<Audience_Keyword_Entry, 5> AUDIENCE_KEYWORDS = {{
    {"children",
     "child-friendly, bright colors, simple shapes, round features, safe content, age-appropriate, whimsical"},
    {"teens",
     "teen-oriented, expressive characters, relatable themes, modern style, vibrant energy, coming-of-age"},
    {"young adult",
     "young adult, sophisticated storytelling, complex characters, stylish art, mature themes, contemporary feel"},
    {"adults",
     "mature audience, sophisticated composition, nuanced storytelling, detailed artwork, complex themes"},
    {"all ages",
     "all-ages appeal, clean art, universal themes, accessible design, family-friendly, broad appeal"},
}};

namespace {

// The six ASCII whitespace characters, tested directly so that the result does not depend on the
// locale.
bool is_space(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f';
}

// Narrows the view in place, copying nothing; an all-space input becomes empty.
std::string_view trim(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A plain substring test: "comic" also matches "comics" and "cyberpunk comic".
bool contains_any(const std::string& text, std::initializer_list<std::string_view> needles) {
    for (std::string_view n : needles) {
        if (text.find(n) != std::string::npos) return true;
    }
    return false;
}

// One lookup for both keyword tables: the first row whose key occurs wins.
template <typename Entry, std::size_t N>
std::string_view first_keywords(const std::array<Entry, N>& table, std::string_view raw) {
    // An empty input returns "" before any lower-casing or allocation.
    if (raw.empty()) return "";
    const std::string text = lower_ascii(trim(raw));
    for (const Entry& e : table) {
        if (text.find(e.key) != std::string::npos) return e.keywords;
    }
    return "";
}

}  // namespace

Art_Style_Key parse_art_style_key(std::string_view raw) {
    const std::string s = lower_ascii(raw);
    // The checks run in priority order. "American manga" gives Manga, "cyberpunk comic" gives
    // Western_Comic because "comic" is tested before "cyberpunk", and "drawing" gives Sketch
    // through "draw".
    if (contains_any(s, {"manga"})) return Art_Style_Key::Manga;
    if (contains_any(s, {"western", "american", "comic"})) return Art_Style_Key::Western_Comic;
    if (contains_any(s, {"pixel", "retro", "8-bit", "16-bit"})) return Art_Style_Key::Pixel_Art;
    if (contains_any(s, {"watercolor", "watercolour"})) return Art_Style_Key::Watercolor;
    if (contains_any(s, {"noir", "film noir"})) return Art_Style_Key::Noir;
    if (contains_any(s, {"chibi", "super deformed"})) return Art_Style_Key::Chibi;
    if (contains_any(s, {"sketch", "pencil", "draw"})) return Art_Style_Key::Sketch;
    if (contains_any(s, {"cyberpunk", "neon", "synthwave"})) return Art_Style_Key::Cyberpunk;
    // Unmatched or empty text gives the same style as an explicit "western".
    return Art_Style_Key::Western_Comic;
}

std::string_view get_style_keywords(Art_Style_Key key) {
    const auto i = static_cast<std::int64_t>(key);
    // Keys only come from parse_art_style_key; an out-of-range value (from a
    // cast) falls back to the default style rather than reading past the table.
    if (i < 0 || i >= static_cast<std::int64_t>(STYLE_KEYWORDS.size())) {
        // The fallback uses Western_Comic's row, matching parse_art_style_key's default.
        return STYLE_KEYWORDS[static_cast<std::size_t>(Art_Style_Key::Western_Comic)];
    }
    return STYLE_KEYWORDS[static_cast<std::size_t>(i)];
}

std::string_view get_genre_keywords(std::string_view genre) { return first_keywords(GENRE_KEYWORDS, genre); }

std::string_view get_audience_keywords(std::string_view audience) {
    return first_keywords(AUDIENCE_KEYWORDS, audience);
}

const char* shot_type_name(Shot_Type shot) {
    switch (shot) {
        case Shot_Type::Establishing: return "Establishing";
        case Shot_Type::Wide: return "Wide";
        case Shot_Type::Medium: return "Medium";
        case Shot_Type::Close_Up: return "Close_Up";
        case Shot_Type::Extreme_Close_Up: return "Extreme_Close_Up";
        case Shot_Type::Over_Shoulder: return "Over_Shoulder";
        case Shot_Type::Aerial: return "Aerial";
    }
    return "";
}

Sdxl_Image_Size get_image_size_for_shot_type(Shot_Type shot) {
    switch (shot) {
        // Wide-framing shots get 16:9 landscape, medium and over-shoulder get 4:3 landscape,
        // close-ups get 4:3 portrait, and extreme close-ups get square_hd. Square and
        // Portrait_16_9 are never returned here.
        case Shot_Type::Establishing:
        case Shot_Type::Wide:
        case Shot_Type::Aerial:
            return Sdxl_Image_Size::Landscape_16_9;
        case Shot_Type::Medium:
        case Shot_Type::Over_Shoulder:
            return Sdxl_Image_Size::Landscape_4_3;
        case Shot_Type::Close_Up:
            return Sdxl_Image_Size::Portrait_4_3;
        case Shot_Type::Extreme_Close_Up:
            return Sdxl_Image_Size::Square_HD;
    }
    // Only a value outside the enumeration reaches this line.
    return Sdxl_Image_Size::Landscape_4_3;
}

std::string_view sdxl_size_name(Sdxl_Image_Size s) {
    switch (s) {
        case Sdxl_Image_Size::Square: return "square";
        case Sdxl_Image_Size::Landscape_16_9: return "landscape_16_9";
        case Sdxl_Image_Size::Landscape_4_3: return "landscape_4_3";
        case Sdxl_Image_Size::Portrait_4_3: return "portrait_4_3";
        case Sdxl_Image_Size::Square_HD: return "square_hd";
        case Sdxl_Image_Size::Portrait_16_9: return "portrait_16_9";
    }
    // Only a value outside the enumeration reaches this line, and it gets the same name as
    // Landscape_4_3.
    return "landscape_4_3";
}

Emotion parse_emotion(std::string_view raw) {
    const std::string s = lower_ascii(raw);
    // Stems such as "surpris" and "determin" cover their inflections ("surprised",
    // "determination"). The order decides mixed text: "happy but sad" gives Happy, and "crying"
    // gives Sad through "cry".
    if (contains_any(s, {"happy", "joy", "smile"})) return Emotion::Happy;
    if (contains_any(s, {"sad", "cry", "sorrow"})) return Emotion::Sad;
    if (contains_any(s, {"angry", "rage", "furious"})) return Emotion::Angry;
    if (contains_any(s, {"surpris", "shock", "amazed"})) return Emotion::Surprised;
    if (contains_any(s, {"determin", "resolv", "focused"})) return Emotion::Determined;
    return Emotion::Neutral;
}

}  // namespace inkloom
