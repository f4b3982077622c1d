#pragma once
// The constant differences between the programs built from this tree.
// Each program links exactly one definition of build_profile().

#include <cstdint>

namespace inkloom {

// The look of the desktop window's views: inkloom's, or inkloom-lite's with
// its earlier texts, sizes and colours.
enum class Desktop_Look : std::uint8_t { Inkloom, Lite };

struct Build_Profile {
    const char* program_name;
    bool panel_editor;                 // inkloom has the panel image editor, inkloom-lite not
    std::int32_t compact_below_height; // window heights below this are Compact
    std::int32_t sidebar_width;        // sidebar width for Standard and Wide
    std::int32_t main_margin;          // subtracted from the main column width
    bool genre_audience_in_prompts;    // image prompts carry genre and audience keywords
    bool character_prompt_always_styled; // the character sentence names the art style even when it is empty
    bool image_trace_lines;            // the desktop writes one trace line per drawn image to standard error
    // The desktop frame's look: colours as 0xRRGGBBAA.
    std::uint32_t frame_background_rgba;   // window clear colour and the root container
    std::uint32_t sidebar_background_rgba;
    std::uint16_t sidebar_padding;         // on every side
    std::uint16_t sidebar_gap;             // between the sidebar's entries
    const char* desktop_panel_art_style; // the desktop's panel batch asks for this style; nullptr: the project's
    Desktop_Look desktop_look;         // the views' texts, sizes and colours
    // A dialogue line's emotion is the free word itself (inkloom-classic),
    // not the Emotion enumeration: kept as it came and stored as a string.
    bool emotion_as_text;
};

const Build_Profile& build_profile();

}  // namespace inkloom
