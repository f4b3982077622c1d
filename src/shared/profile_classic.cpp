#include "shared/profile.h"

namespace inkloom {

// inkloom-classic draws its own window: its compact mode starts below 860
// pixels of height and its main column is the window width less 302 (the
// 260-pixel sidebar and 42). It makes no character images and its panel
// prompts carry no genre or audience words. A dialogue line's emotion is
// the free word (a script service's as it came, "neutral" offline).
const Build_Profile& build_profile() {
    static constexpr Build_Profile profile{
        .program_name = "inkloom-classic",
        .panel_editor = false,
        .compact_below_height = 860,
        .sidebar_width = 260,
        .main_margin = 42,
        .genre_audience_in_prompts = false,
        .character_prompt_always_styled = false,
        .emotion_as_text = true,
    };
    return profile;
}

}  // namespace inkloom
