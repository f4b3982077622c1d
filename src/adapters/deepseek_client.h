#pragma once
// The script-generation client: builds one request from the user's story
// options and a fixed system prompt, sends it through the client's transport,
// maps HTTP failures to App_Error values, repeats the attempts that
// should_retry allows with a doubling wait, and reads a successful reply into
// a normalised Comic_Script (or the one-page fallback script when the reply's
// script is unusable).

#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/deepseek_types.h"
#include "core/types.h"
#include "shared/config.h"
#include "shared/errors.h"

namespace inkloom {

// The content of the system message: 52 lines joined by line feeds.
extern const std::string_view DEEPSEEK_SYSTEM_PROMPT;

// The default transport, three attempts, 500 ms first wait, real sleeping.
Deepseek_Client new_deepseek_client();

Result<Comic_Script> generate_comic_script_stub(const Config& cfg, const Generate_Script_Options& opts);
// On error the script is empty.
Result<Comic_Script> generate_comic_script(const Deepseek_Client& client, const Config& cfg,
                                           const Generate_Script_Options& opts);

// The options of a script request for the project: its story idea, genre,
// art style and audience, and the page count asked for.
Generate_Script_Options script_options_for(const Comic_State& state, std::int64_t pages);

App_Error validate_generate_script_options(const Generate_Script_Options& opts);
std::string build_deepseek_request_json(const Generate_Script_Options& opts);
// JSON string escaping: quote, backslash, tab, line feed, carriage return, and
// every other control character below U+0020 as \u00XX; all else unchanged.
std::string deepseek_json_escape(std::string_view s);

App_Error map_http_error(std::int64_t status_code, std::string_view response_body);
std::string extract_deepseek_error_message(std::string_view body);
std::int64_t backoff_ms(std::int64_t initial_ms, std::int64_t attempt);

}  // namespace inkloom
