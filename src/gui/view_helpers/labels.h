#pragma once
// Short display labels of the script's enumerations, as the panel cards,
// the layout detail, the character cards and the bubble editor show them.

#include <string_view>

#include "core/types.h"

namespace inkloom {

// "Establishing", "Wide", "Medium", "Close Up", "Extreme CU", "O/S",
// "Aerial"; "Unknown" for any other value.
std::string_view shot_type_label(Shot_Type shot);

// "Protagon.", "Antagon.", "Support.", "Extra"; "Unknown" for any other value.
std::string_view character_role_label(Character_Role role);

// "Normal", "Thought", "Shout", "Whisper", "Narration", "SFX"; "Normal" for
// any other value.
std::string_view bubble_type_name(Bubble_Type type);

}  // namespace inkloom
