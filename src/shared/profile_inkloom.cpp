/*
 * Defines inkloom's one Build_Profile: the panel image editor, compact mode below 720 pixels of
 * height, and genre and audience words in image prompts.
 */
#include "shared/profile.h"

namespace inkloom {

const Build_Profile& build_profile() {
    // Static constexpr, so every call returns the same object; emotion_as_text, left out, is
    // value-initialized to false.
    static constexpr Build_Profile profile{
        .program_name = "inkloom",
        .panel_editor = true,
        .compact_below_height = 720,
        .sidebar_width = 260,
        .main_margin = 16,
        .genre_audience_in_prompts = true,
        .character_prompt_always_styled = false,
        .image_trace_lines = false,
        .frame_background_rgba = 0x0A0A0FFF,
        .sidebar_background_rgba = 0x0E0E16FF,
        .sidebar_padding = 10,
        .sidebar_gap = 4,
        .desktop_panel_art_style = nullptr,
        .desktop_look = Desktop_Look::Inkloom,
    };
    return profile;
}

}  // namespace inkloom
