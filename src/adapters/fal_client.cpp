/*
 * Builds the default image-generation client on the default transport, and supplies the helpers
 * used around a request: the doubling wait before an attempt, the error kind for an HTTP status,
 * and the pixel size for an image size name.
 */
#include "adapters/fal_client.h"

#include <chrono>
#include <cstdint>
#include "adapters/fal_transport.h"
#include "shared/process.h"

namespace inkloom {

Fal_Client new_fal_client(Fal_Generation_Queue* queue) {
    Fal_Client client;
    client.transport = default_fal_transport;
    client.max_retries = 3;
    client.initial_backoff_ms = 500;
    client.queue = queue;
    // A wait between attempts ends early when the program is ending.
    client.sleep = [](std::int64_t ms) {
        if (ms > 0) sleep_unless_ending(std::chrono::milliseconds(ms));
    };
    return client;
}

// Example: initial 500 gives 500 for attempt 1, 1000 for attempt 2 and 2000 for attempt 3; a
// doubling that would pass INT64_MAX returns INT64_MAX instead.
std::int64_t fal_backoff_ms(std::int64_t initial_ms, std::int64_t attempt) {
    if (attempt < 1) return 0;
    std::int64_t ms = initial_ms;
    for (std::int64_t i = 1; i < attempt; ++i) {
        if (ms > INT64_MAX / 2) return INT64_MAX;  // saturate rather than overflow
        ms *= 2;
    }
    return ms;
}

App_Error fal_http_error(std::int64_t status_code) {
    // 429 is tested first so the generic request error below does not catch it; 404 falls through
    // every test to a validation error.
    if (status_code == 429) return rate_limit_error("fal rate-limited (429)");
    if (status_code >= 500) {
        return network_error("fal server error (" + std::to_string(status_code) + ")");
    }
    if (status_code < 400) return ok();
    return validation_error("fal request failed (" + std::to_string(status_code) + ")");
}

std::pair<std::int64_t, std::int64_t> dimensions_from_sdxl_size(const std::string& image_size) {
    if (image_size == "landscape_16_9") return {1344, 768};
    if (image_size == "landscape_4_3") return {1152, 896};
    if (image_size == "portrait_4_3") return {896, 1152};
    if (image_size == "square_hd") return {1024, 1024};
    if (image_size == "portrait_16_9") return {768, 1344};
    return {1024, 1024};
}

}  // namespace inkloom
