#pragma once
// The image-generation client record: the transport it calls, how often it
// tries one request, how long it waits between attempts, and the queue that
// limits requests in flight.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapters/fal_queue.h"
#include "shared/config.h"
#include "shared/errors.h"

namespace inkloom {

// The model every image request names.
inline constexpr const char* FAL_MODEL = "fast-sdxl";

struct Fal_Transport_Result {
    std::string image_url;
    std::int64_t status_code = 0;  // the HTTP status, 0 when none was read
    App_Error err;
};

// Sends one generation request. endpoint is the model name, image_size an
// image size name; reference_images are image URLs, sent only when the
// strength is above 0.
using Fal_Transport = std::function<Fal_Transport_Result(
    const Config& cfg, const std::string& endpoint, const std::string& prompt,
    const std::string& negative_prompt, std::int64_t seed, const std::string& image_size,
    const std::vector<std::string>& reference_images, float reference_strength)>;

// Waits the given number of milliseconds between attempts. Tests inject one
// that records the waits instead of sleeping.
using Fal_Sleep = std::function<void(std::int64_t ms)>;

struct Fal_Client {
    Fal_Transport transport;
    std::int64_t max_retries = 3;           // attempts of one request, the first included
    std::int64_t initial_backoff_ms = 500;  // wait after the first failed attempt; doubles
    Fal_Generation_Queue* queue = nullptr;  // owned by the caller; may be absent
    Fal_Sleep sleep;                        // empty: no wait
};

// A client on the default curl transport: 3 attempts, 500 ms initial
// backoff, real sleeping. The queue must outlive the client.
Fal_Client new_fal_client(Fal_Generation_Queue* queue);

// 0 for attempt < 1, otherwise initial_ms * 2^(attempt - 1).
std::int64_t fal_backoff_ms(std::int64_t initial_ms, std::int64_t attempt);

// The error for an HTTP status a transport returned together with success:
// 429 rate limit, 500 and above server error, below 400 success, any other
// status a request error.
App_Error fal_http_error(std::int64_t status_code);

// Width and height in pixels of an image size name ("square" and unknown
// names are 1024 x 1024).
std::pair<std::int64_t, std::int64_t> dimensions_from_sdxl_size(const std::string& image_size);

}  // namespace inkloom
