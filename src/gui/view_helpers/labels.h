#pragma once
// Short display labels of the script's enumerations, as the panel cards,
// the layout detail and the character cards show them.

#include <string_view>

#include "core/types.h"

namespace inkloom {

// "Establishing", "Wide", "Medium", "Close Up", "Extreme CU", "O/S",
// "Aerial"; "Unknown" for any other value.
std::string_view shot_type_label(Shot_Type shot);

// "Protagon.", "Antagon.", "Support.", "Extra"; "Unknown" for any other value.
std::string_view character_role_label(Character_Role role);

}  // namespace inkloom
