#pragma once
// The fixed vocabulary of image prompts: art-style, genre and audience
// keywords, the image size class of each shot type, and emotion words.
// Every lookup returns one of the constant texts below; nothing is allocated
// that the caller must release.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/types.h"

namespace inkloom {

enum class Art_Style_Key : std::int64_t {
    Manga = 0,
    Western_Comic = 1,
    Pixel_Art = 2,
    Watercolor = 3,
    Noir = 4,
    Chibi = 5,
    Sketch = 6,
    Cyberpunk = 7,
};

enum class Sdxl_Image_Size : std::int64_t {
    Square = 0,
    Landscape_16_9 = 1,
    Landscape_4_3 = 2,
    Portrait_4_3 = 3,
    Square_HD = 4,
    Portrait_16_9 = 5,
};

struct Genre_Keyword_Entry {
    std::string_view key;  // lower case
    std::string_view keywords;
};

struct Audience_Keyword_Entry {
    std::string_view key;  // lower case
    std::string_view keywords;
};

// Indexed by the value of Art_Style_Key.
extern const std::array<std::string_view, 8> STYLE_KEYWORDS;
// Scanned in order; the first key found in the text wins.
extern const std::array<Genre_Keyword_Entry, 14> GENRE_KEYWORDS;
extern const std::array<Audience_Keyword_Entry, 5> AUDIENCE_KEYWORDS;

// Free art-style words to a style; Western_Comic when nothing matches.
Art_Style_Key parse_art_style_key(std::string_view raw);
std::string_view get_style_keywords(Art_Style_Key key);

// Keywords of the first genre (audience) whose key occurs in the trimmed,
// lower-cased text; "" when none does.
std::string_view get_genre_keywords(std::string_view genre);
std::string_view get_audience_keywords(std::string_view audience);

Sdxl_Image_Size get_image_size_for_shot_type(Shot_Type shot);
// The shot's enumeration name, as prompts and plain-text script listings
// spell it ("Close_Up", "Over_Shoulder", ...); "" for any other value.
const char* shot_type_name(Shot_Type shot);
// The image service's name of a size class ("landscape_4_3", ...).
std::string_view sdxl_size_name(Sdxl_Image_Size s);

// Free emotion words to an Emotion; Neutral when nothing matches.
Emotion parse_emotion(std::string_view raw);

}  // namespace inkloom
