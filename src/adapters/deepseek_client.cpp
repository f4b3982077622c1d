/*
 * Turns the user's story options into one chat request and sends it through the client's
 * transport, retrying until a reply parses or the attempts run out. generate_comic_script drives
 * the loop. map_http_error and extract_deepseek_error_message turn a failing status into an
 * App_Error, and backoff_ms sets the wait before the next try. A reply that parses but fails the
 * minimal check yields the fallback script instead of an error. The service key is masked out of
 * every message the loop returns.
 */
#include "adapters/deepseek_client.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "adapters/curl_request.h"
#include "adapters/deepseek_transport.h"
#include "adapters/script_reply.h"
#include "program/program.h"
#include "shared/process.h"
#include "shared/resource_limits.h"

namespace inkloom {

// Sent as the system message by build_deepseek_request_json; deepseek_json_escape turns its quotes
// and line feeds into JSON escapes on the way.
const std::string_view DEEPSEEK_SYSTEM_PROMPT = R"PROMPT(You are an expert comic book writer and storyboard artist.
Your task is to take a user's story idea and transform it into a detailed comic book script optimized for AI image generation.

OUTPUT FORMAT: Return ONLY valid JSON in this exact structure:
{
  "title": "Comic Title",
  "synopsis": "One-paragraph summary",
  "characters": [
    {
      "id": "char_001",
      "name": "Character Name",
      "role": "protagonist|antagonist|supporting",
      "description": "Detailed visual description for image generation: age, gender, hair color/style, eye color, skin tone, body type, clothing, distinguishing features. Be extremely specific.",
      "firstAppearancePanel": "panel_001"
    }
  ],
  "pages": [
    {
      "pageNumber": 1,
      "layoutType": "grid|manga|western|action|dialogue|splash",
      "panels": [
        {
          "panelId": "panel_001",
          "panelNumber": 1,
          "shotType": "establishing|wide|medium|close-up|extreme-close-up|over-shoulder|aerial",
          "description": "Detailed scene description for image generation. Include: setting, lighting, mood, character positions, action, camera angle. 2-3 sentences.",
          "charactersPresent": ["char_001"],
          "dialogue": [
            {
              "speakerId": "char_001",
              "text": "Dialogue text",
              "bubbleType": "normal|thought|shout|whisper",
              "emotion": "happy|sad|angry|surprised|neutral|determined"
            }
          ],
          "caption": "Optional narration caption",
          "soundEffects": ["BANG!", "CRASH!"],
          "transitionFromPrevious": "none|fade|wipe|dissolve|action-lines"
        }
      ]
    }
  ]
}

RULES:
- 4-8 panels per page for standard pages, 1 panel for splash pages
- Vary shot types across panels for visual interest
- Include at least one establishing shot per scene
- Dialogue should be concise (1-3 lines per bubble)
- Description fields must be IMAGE-GENERATION-READY: vivid, specific, include art style keywords
- Character descriptions must be EXTREMELY detailed and consistent for all panels
- Include mood and lighting keywords in every panel description)PROMPT";

namespace {

// generate_comic_script tests parse errors against this prefix. A match means the reply was read
// but its script is unusable, so the fallback script is returned and no retry is made.
const char* const MINIMAL_VALIDATION_PREFIX = "normalized script failed minimal validation";

// The same six bytes that isspace accepts in the C locale, with no dependence on the current
// locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The result views the caller's text, so that text must outlive it.
std::string_view trim_space(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

// A wait between attempts ends early when the program is ending.
void sleep_ms(std::int64_t ms) {
    // Zero and negative waits return at once without sleeping.
    if (ms > 0) sleep_unless_ending(std::chrono::milliseconds(ms));
}

// Only differences between two readings mean anything, since the epoch of the steady clock is
// unspecified.
std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// "; gave up after 3 attempts in 361.5 s": the attempts made and the whole
// time they took, waits between them included, to a tenth of a second.
std::string gave_up_text(std::int64_t attempts, std::int64_t elapsed_ms) {
    // Rounds to the nearest tenth of a second, half up: 361449 ms gives 361400 and 361450 gives
    // 361500. A negative span, from a clock that is not steady, counts as 0.
    const std::int64_t tenths = (std::max<std::int64_t>(elapsed_ms, 0) + 50) / 100 * 100;
    return "; gave up after " + std::to_string(attempts) + " attempts in " +
           seconds_text(std::chrono::milliseconds(tenths));
}

}  // namespace

Deepseek_Client new_deepseek_client() {
    // The clock is left empty, so generate_comic_script falls back to steady_ms.
    return Deepseek_Client{default_deepseek_transport, 3, 500, sleep_ms};
}

Result<Comic_Script> generate_comic_script_stub(const Config& cfg, const Generate_Script_Options& opts) {
    // The same as generate_comic_script with a fresh default client: three attempts and real
    // sleeping.
    return generate_comic_script(new_deepseek_client(), cfg, opts);
}

Generate_Script_Options script_options_for(const Comic_State& state, std::int64_t pages) {
    Generate_Script_Options opts;
    opts.story_idea = state.story_idea;
    opts.genre = state.story_genre;
    opts.art_style = state.art_style;
    opts.num_pages = pages;
    opts.audience = state.target_audience;
    return opts;
}

App_Error validate_generate_script_options(const Generate_Script_Options& opts) {
    // Only the story idea and the page count are checked; genre, art style and audience may be
    // empty.
    if (opts.story_idea.empty()) return validation_error("story_idea is required");
    if (opts.num_pages <= 0) return validation_error("num_pages must be > 0");
    return ok();
}

Result<Comic_Script> generate_comic_script(const Deepseek_Client& client, const Config& cfg,
                                           const Generate_Script_Options& opts) {
    Result<Comic_Script> result;
    // The key and the options are checked before any request, so these failures make no attempt
    // and are never retried.
    if (cfg.deepseek_api_key.empty()) {
        result.error = config_error("DEEPSEEK_API_KEY is missing");
        return result;
    }
    if (App_Error invalid = validate_generate_script_options(opts); !is_ok(invalid)) {
        result.error = invalid;
        return result;
    }

    // Built once and sent unchanged on every attempt.
    const std::string request = program_procedures().build_script_request_json(opts);
    const std::vector<std::string> secrets{cfg.deepseek_api_key};
    // The conditional yields a temporary that is bound to the reference and lives until the
    // function returns.
    const Deepseek_Transport& transport = client.transport ? client.transport : Deepseek_Transport(default_deepseek_transport);
    // A max_retries of 0 or below still makes one attempt.
    const std::int64_t attempts = client.max_retries < 1 ? 1 : client.max_retries;
    const Deepseek_Clock& clock = client.clock ? client.clock : Deepseek_Clock(steady_ms);
    // Read before the first attempt, so the reported total includes the waits between attempts.
    const std::int64_t started_at = clock();
    App_Error last_error;
    std::int64_t made = 0;
    for (std::int64_t attempt = 1; attempt <= attempts; ++attempt) {
        made = attempt;
        const Deepseek_Transport_Result reply = transport(cfg, request);
        // A transport error wins over any status. A status of 400 or above is checked before the
        // body, so an error reply is never parsed as a script.
        if (!is_ok(reply.err)) {
            last_error = reply.err;
        } else if (reply.status_code >= 400) {
            // A service may echo the key back; it never reaches a message.
            last_error = map_http_error(reply.status_code, mask_secrets(reply.body, secrets));
        } else if (reply.body.empty()) {
            last_error = generation_error("deepseek returned empty response");
        } else {
            Result<Comic_Script> parsed = parse_deepseek_script_response(reply.body);
            if (parsed.is_ok()) return parsed;
            // rfind at position 0 is a starts-with test on the message.
            if (parsed.error.message.rfind(MINIMAL_VALIDATION_PREFIX, 0) == 0) {
                // A success with the fallback built from the options; result.error keeps its
                // default value.
                result.value = build_fallback_script(opts);
                return result;
            }
            last_error = parsed.error;
        }
        // No wait follows the last attempt or an error that should_retry rejects.
        if (attempt == attempts || !should_retry(last_error)) break;
        // With the default 500 ms and three attempts, the waits are 500 ms after the first failure
        // and 1000 ms after the second.
        const std::int64_t wait = backoff_ms(client.initial_backoff_ms, attempt);
        if (client.wait) client.wait(wait);
        else sleep_ms(wait);
    }
    // The last failure alone would tell one attempt's limit, while the user
    // waited for all of them.
    if (made > 1) last_error.message += gave_up_text(made, clock() - started_at);
    // Masking comes last, so the key is removed from transport and parse messages as well as from
    // HTTP ones.
    last_error.message = mask_secrets(std::move(last_error.message), secrets);
    result.error = last_error;
    return result;
}

std::string build_deepseek_request_json(const Generate_Script_Options& opts) {
    // The idea sits between literal quotes. Any quotes inside it become \" only when the whole
    // user text is escaped below.
    std::string user = "Create a " + std::to_string(opts.num_pages) +
                       "-page comic script based on this idea: \"" + opts.story_idea + "\".\nGenre: " + opts.genre +
                       "\nTarget Art Style: " + opts.art_style +
                       " (incorporate style keywords into panel descriptions)\nTarget Audience: " + opts.audience;
    return deepseek_chat_request_json(DEEPSEEK_SYSTEM_PROMPT, user, "0.8");
}

std::string deepseek_chat_request_json(std::string_view system_content, std::string_view user_content,
                                       std::string_view temperature) {
    // The model name and response_format are fixed. Only the two message contents are escaped.
    std::string body = "{\"model\":\"deepseek-chat\",\"messages\":[{\"role\":\"system\",\"content\":\"";
    body += deepseek_json_escape(system_content);
    body += "\"},{\"role\":\"user\",\"content\":\"";
    body += deepseek_json_escape(user_content);
    body += "\"}],\"response_format\":{\"type\":\"json_object\"},\"temperature\":";
    // Written unquoted, so the caller must pass text that is already a valid JSON number, such as
    // "0.8".
    body += temperature;
    body += "}";
    return body;
}

std::string deepseek_json_escape(std::string_view s) {
    std::string out;
    // Leaves room for some escapes, one extra byte per eight, before the string has to grow.
    out.reserve(s.size() + s.size() / 8);
    for (const char c : s) {
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += code;
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

App_Error map_http_error(std::int64_t status_code, std::string_view response_body) {
    const std::string detail = extract_deepseek_error_message(response_body);
    const std::string status = std::to_string(status_code);
    const std::string suffix = detail.empty() ? "" : ": " + detail;
    // The checks run in order: 429 is a rate-limit error, 500 and above a network error, below 400
    // success, and every other 4xx a validation error. For example, 503 with detail "busy" gives
    // "deepseek server error (503): busy".
    if (status_code == 429) return rate_limit_error("deepseek rate-limited (429)" + suffix);
    if (status_code >= 500) return network_error("deepseek server error (" + status + ")" + suffix);
    if (status_code < 400) return ok();
    return validation_error("deepseek request failed (" + status + ")" + suffix);
}

std::string extract_deepseek_error_message(std::string_view body) {
    const std::string_view trimmed = trim_space(body);
    if (trimmed.empty()) return {};
    // Matches only the exact text "message":" with no space around the colon. Escapes inside the
    // value are kept as written.
    constexpr std::string_view key = "\"message\":\"";
    if (const std::size_t at = trimmed.find(key); at != std::string_view::npos) {
        const std::size_t start = at + key.size();
        std::size_t end = start;
        while (end < trimmed.size() && !(trimmed[end] == '"' && (end == start || trimmed[end - 1] != '\\'))) ++end;
        if (end > start) return std::string(trimmed.substr(start, end - start));
    }
    // Up to 180 bytes the body is returned whole. Longer bodies keep at most 179 bytes plus the
    // three-byte ellipsis.
    if (trimmed.size() <= 180) return std::string(trimmed);
    // Cut at 179 bytes, backing off so a multi-byte character is never split.
    std::size_t cut = 179;
    while (cut > 0 && (static_cast<unsigned char>(trimmed[cut]) & 0xC0) == 0x80) --cut;
    return std::string(trimmed.substr(0, cut)) + "\u2026";
}

std::int64_t backoff_ms(std::int64_t initial_ms, std::int64_t attempt) {
    // Attempt numbers below 1 wait nothing, and an initial wait of 0 stays 0. Otherwise the result
    // is initial_ms doubled attempt-1 times, so 500 at attempt 3 gives 2000.
    if (attempt < 1) return 0;
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    std::int64_t delay = initial_ms;
    for (std::int64_t i = 1; i < attempt && delay != 0; ++i) {
        // Checked before doubling, so instead of overflowing the result saturates at the int64
        // maximum, or at the minimum for a negative start.
        if (delay > max / 2 || delay < min / 2) return delay > 0 ? max : min;
        delay *= 2;
    }
    return delay;
}

}  // namespace inkloom
