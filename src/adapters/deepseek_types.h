#pragma once
// The records of the script-generation client: the user's story options, the
// transport procedure type and the client value.

#include <cstdint>
#include <functional>
#include <string>

#include "shared/config.h"
#include "shared/errors.h"

namespace inkloom {

struct Generate_Script_Options {
    std::string story_idea;  // must not be empty
    std::string genre;
    std::string art_style;
    std::int64_t num_pages = 0;  // must be above 0
    std::string audience;
};

// One HTTP exchange. A non-None error means no exchange could be read; the
// body is then empty and the status 0 unless the transport says otherwise.
struct Deepseek_Transport_Result {
    std::string body;
    std::int64_t status_code = 0;
    App_Error err;
};

using Deepseek_Transport = std::function<Deepseek_Transport_Result(const Config& cfg, const std::string& request_json)>;

// Waits the given number of milliseconds between attempts.
using Deepseek_Wait = std::function<void(std::int64_t ms)>;

// A steady clock in milliseconds, for telling how long the attempts took.
using Deepseek_Clock = std::function<std::int64_t()>;

struct Deepseek_Client {
    Deepseek_Transport transport;
    std::int64_t max_retries = 3;          // attempts in all, the first included; below 1 counts as 1
    std::int64_t initial_backoff_ms = 500; // wait after the first failed attempt; doubles after each further one
    Deepseek_Wait wait;                    // empty: sleep on the caller's thread
    Deepseek_Clock clock;                  // empty: the system's steady clock
};

}  // namespace inkloom
