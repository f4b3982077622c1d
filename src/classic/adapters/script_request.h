#pragma once
// inkloom-classic's script-service request body: a short system message and
// a one-line request built from the story options.

#include <string>
#include <string_view>

#include "adapters/deepseek_types.h"

namespace inkloom::classic {

inline constexpr std::string_view CLASSIC_SCRIPT_SYSTEM_PROMPT = "You are an expert comic writer. Return JSON only.";
// The temperature as a 32-bit value, written with eight decimals: 0.80000001.
inline constexpr float CLASSIC_SCRIPT_TEMPERATURE = 0.8f;

// The user message: "Create a %d-page comic script. Idea: %s. Genre: %s. Art
// Style: %s. Audience: %s. Return valid JSON." with the options as they are.
std::string classic_script_user_content(const Generate_Script_Options& opts);

// The compact JSON body: model "deepseek-chat", the system then the user
// message, response format "json_object", temperature 0.80000001. Strings
// are escaped for JSON (control characters included).
std::string build_deepseek_request_json(const Generate_Script_Options& opts);

}  // namespace inkloom::classic
