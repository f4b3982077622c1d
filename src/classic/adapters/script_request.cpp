/*
 * Builds the script request: the user message from the options, then the shared chat body around
 * it with the fixed system prompt and temperature.
 */
#include "classic/adapters/script_request.h"

#include <cstdio>

#include "adapters/deepseek_client.h"

namespace inkloom::classic {

std::string classic_script_user_content(const Generate_Script_Options& opts) {
    return "Create a " + std::to_string(opts.num_pages) + "-page comic script. Idea: " + opts.story_idea +
           ". Genre: " + opts.genre + ". Art Style: " + opts.art_style + ". Audience: " + opts.audience +
           ". Return valid JSON.";
}

std::string build_deepseek_request_json(const Generate_Script_Options& opts) {
    char temperature[32];
    // The float widens to double as 0.800000011920928955078125, so "%.8f" prints 0.80000001 rather
    // than 0.80000000.
    std::snprintf(temperature, sizeof temperature, "%.8f", static_cast<double>(CLASSIC_SCRIPT_TEMPERATURE));
    return deepseek_chat_request_json(CLASSIC_SCRIPT_SYSTEM_PROMPT, classic_script_user_content(opts), temperature);
}

}  // namespace inkloom::classic
