#pragma once
// inkloom-classic's image client: its transport sends only a prompt and a
// seed; the queue, the retries and the waits are those of the shared client.

#include <cstdint>
#include <functional>
#include <string>

#include "adapters/fal_client.h"
#include "adapters/fal_queue.h"
#include "shared/config.h"

namespace inkloom::classic {

// Sends one generation request to the model named by endpoint. A status of
// 400 or more comes back with success: the caller decides what it means.
using Fal_Transport = std::function<Fal_Transport_Result(const Config& cfg, const std::string& endpoint,
                                                         const std::string& prompt, std::int64_t seed)>;

struct Fal_Client {
    Fal_Transport transport;
    std::int64_t max_retries = 3;           // attempts of one request, the first included
    std::int64_t initial_backoff_ms = 500;  // wait after the first failed attempt; doubles
    Fal_Generation_Queue* queue = nullptr;  // owned by the caller; may be absent
    Fal_Sleep sleep;                        // empty: no wait
};

// A client on this program's curl transport: 3 attempts, 500 ms initial
// backoff, real sleeping. The queue must outlive the client.
Fal_Client new_fal_client(Fal_Generation_Queue* queue);

}  // namespace inkloom::classic
