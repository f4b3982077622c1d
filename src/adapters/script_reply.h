#pragma once
// Turns the chat service's reply into a Comic_Script: the chat-completions
// envelope, the JSON block cut out of the first choice's text, the raw script
// record in one of four accepted shapes, the conversion into the domain's
// script through fixed word tables, normalisation and the minimal check.
// Also builds the one-page fallback script.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "adapters/deepseek_types.h"
#include "core/types.h"
#include "shared/errors.h"

namespace inkloom {

// The raw records as the service writes them. One set of records serves both
// key families (camelCase "pageNumber", snake_case "page_number"); a missing
// member leaves its field empty (empty text, empty list, 0).
struct Raw_Character {
    std::string id;
    std::string name;
    std::string role;
    std::string description;
    std::string first_appearance_panel;
};

struct Raw_Dialogue {
    std::string speaker_id;
    std::string text;
    std::string bubble_type;
    std::string emotion;
};

struct Raw_Panel {
    std::string panel_id;
    std::int64_t panel_number = 0;
    std::string shot_type;
    std::string description;
    std::vector<std::string> characters_present;
    std::vector<Raw_Dialogue> dialogue;
    std::string caption;
    std::vector<std::string> sound_effects;
    std::string transition_from_previous;
};

struct Raw_Page {
    std::int64_t page_number = 0;
    std::string layout_type;
    std::vector<Raw_Panel> panels;
};

struct Raw_Script {
    std::string title;
    std::string synopsis;
    std::vector<Raw_Character> characters;
    std::vector<Raw_Page> pages;
};

// The four accepted shapes, in order of preference.
enum class Script_Shape {
    Camel,          // camelCase keys at the top level
    Camel_Wrapped,  // the same under an object-valued "script" member
    Snake,          // snake_case keys at the top level
    Snake_Wrapped,  // the same under "script"
};

// Which shape a parsed block is: an object-valued "script" member with no
// "pages" beside it means wrapped; snake_case when snake-only keys occur and
// no camelCase-only key does, else camelCase.
Script_Shape detect_script_shape(const nlohmann::json& block);

// Reads the record in the given shape. A value of the wrong type (a text
// where a list is expected, for instance) is an error; null counts as missing.
Result<Raw_Script> read_raw_script(const nlohmann::json& block, Script_Shape shape);

Result<Comic_Script> parse_deepseek_script_response(std::string_view response_json);

// The trimmed text from its first "{" to its last "}", or the trimmed text
// when there is no such pair.
std::string_view extract_json_block(std::string_view s);

Comic_Script convert_raw_script(const Raw_Script& raw);
Comic_Script build_fallback_script(const Generate_Script_Options& opts);
App_Error invalid_normalized_script_err(const Comic_Script& script);

Character_Role character_role_from_string(std::string_view word);
Layout_Type layout_type_from_string(std::string_view word);
Shot_Type shot_type_from_string(std::string_view word);
Bubble_Type bubble_type_from_string(std::string_view word);
Transition_Type transition_from_string(std::string_view word);

}  // namespace inkloom
