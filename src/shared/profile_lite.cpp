/*
 * Defines inkloom-lite's Build_Profile: no panel editor, compact below 860 pixels, a 282-pixel
 * sidebar, one trace line per drawn image, and a fixed art style for the desktop's panel batch.
 */
#include "shared/profile.h"

namespace inkloom {

const Build_Profile& build_profile() {
    // emotion_as_text, not named here, is value-initialized to false.
    static constexpr Build_Profile profile{
        .program_name = "inkloom-lite",
        .panel_editor = false,
        .compact_below_height = 860,
        .sidebar_width = 282,
        .main_margin = 20,
        .genre_audience_in_prompts = false,
        .character_prompt_always_styled = true,
        .image_trace_lines = true,
        .frame_background_rgba = 0x0D0D12FF,
        .sidebar_background_rgba = 0x12121AFF,
        .sidebar_padding = 12,
        .sidebar_gap = 2,
        .desktop_panel_art_style = "digital art, comic style",
        .desktop_look = Desktop_Look::Lite,
    };
    return profile;
}

}  // namespace inkloom
