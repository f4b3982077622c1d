#pragma once
// What every image request shares, whatever the request carries: the checks
// before it, its queue slot, and the attempts with their waits.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "adapters/fal_client.h"
#include "adapters/fal_queue.h"
#include "shared/config.h"
#include "shared/errors.h"

namespace inkloom {

// A held queue slot, given back when the guard goes.
class Fal_Slot_Guard {
public:
    explicit Fal_Slot_Guard(Fal_Generation_Queue& q) : q_(q) {}
    ~Fal_Slot_Guard() { release_slot(q_); }
    Fal_Slot_Guard(const Fal_Slot_Guard&) = delete;
    Fal_Slot_Guard& operator=(const Fal_Slot_Guard&) = delete;

private:
    Fal_Generation_Queue& q_;
};

// The checks made before any slot is taken: "FAL_API_KEY is missing", then
// "fal queue is not configured" (both Config).
App_Error fal_request_checks(const Config& cfg, const Fal_Generation_Queue* queue);

// The checks, then a slot of the queue ("fal queue saturated", Generation,
// when every slot is held): the first error, or success with the slot held
// by the guard.
App_Error begin_fal_request(const Config& cfg, Fal_Generation_Queue* queue, std::optional<Fal_Slot_Guard>& slot);

// How often one request is tried and how long it waits in between.
struct Fal_Retry_Policy {
    std::int64_t max_retries = 3;           // attempts, the first included; below 1 counts as 1
    std::int64_t initial_backoff_ms = 500;  // wait after the first failed attempt; doubles
    Fal_Sleep sleep;                        // empty: no wait
};

// Sends the request up to the policy's number of attempts. An attempt fails
// with the transport's error, with fal_http_error for a status of 400 or
// more, with "fal returned empty image url" when no URL came back, or with
// "fal returned an image url that is not an http(s) URL: <url>" (its
// control characters made visible) for any other than an http(s) one; it
// is tried again while should_retry allows, after fal_backoff_ms. The
// image URL, or the last attempt's error.
Result<std::string> fal_request_with_retries(const Fal_Retry_Policy& policy,
                                             const std::function<Fal_Transport_Result()>& send);

}  // namespace inkloom
