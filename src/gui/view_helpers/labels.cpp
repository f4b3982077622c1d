/*
 * Maps the script's shot, role and bubble enumerations to the short labels that the views print.
 * Each switch lists every named value and returns inside its case, so only a value outside the
 * named ones reaches the fallback after it.
 */
#include "gui/view_helpers/labels.h"

namespace inkloom {

std::string_view shot_type_label(Shot_Type shot) {
    switch (shot) {
        case Shot_Type::Establishing: return "Establishing";
        case Shot_Type::Wide: return "Wide";
        case Shot_Type::Medium: return "Medium";
        case Shot_Type::Close_Up: return "Close Up";
        case Shot_Type::Extreme_Close_Up: return "Extreme CU";
        case Shot_Type::Over_Shoulder: return "O/S";
        case Shot_Type::Aerial: return "Aerial";
    }
    // This line is reached only by a value that is none of the named cases, because every case
    // above returns.
    return "Unknown";
}

std::string_view character_role_label(Character_Role role) {
    switch (role) {
        case Character_Role::Protagonist: return "Protagon.";
        case Character_Role::Antagonist: return "Antagon.";
        case Character_Role::Supporting: return "Support.";
        case Character_Role::Extra: return "Extra";
    }
    return "Unknown";
}

std::string_view bubble_type_name(Bubble_Type type) {
    switch (type) {
        case Bubble_Type::Normal: return "Normal";
        case Bubble_Type::Thought: return "Thought";
        case Bubble_Type::Shout: return "Shout";
        case Bubble_Type::Whisper: return "Whisper";
        case Bubble_Type::Narration: return "Narration";
        case Bubble_Type::Sound_Effect: return "SFX";
    }
    // Unlike the two functions above, the fallback here is the Normal type's own name rather than
    // "Unknown".
    return "Normal";
}

}  // namespace inkloom
