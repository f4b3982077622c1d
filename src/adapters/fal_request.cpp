/*
 * Holds the guards and the retry loop that image requests share. begin_fal_request runs the checks
 * and takes a queue slot into the caller's optional guard. fal_request_with_retries repeats a send
 * closure supplied by the caller and sorts each attempt's outcome into one error.
 */
#include "adapters/fal_request.h"

#include <utility>

#include "adapters/fal_reply.h"
#include "shared/url_scheme.h"
#include "shared/visible_controls.h"

namespace inkloom {

App_Error fal_request_checks(const Config& cfg, const Fal_Generation_Queue* queue) {
    if (cfg.fal_api_key.empty()) return config_error("FAL_API_KEY is missing");
    if (queue == nullptr) return config_error("fal queue is not configured");
    return ok();
}

App_Error begin_fal_request(const Config& cfg, Fal_Generation_Queue* queue, std::optional<Fal_Slot_Guard>& slot) {
    App_Error err = fal_request_checks(cfg, queue);
    if (!is_ok(err)) return err;
    // Failing here leaves slot empty and the counter unchanged, so nothing needs to be released.
    if (!try_acquire_slot(*queue)) return generation_error("fal queue saturated");
    // The guard is created only after the acquire succeeds; its destructor gives back exactly that
    // slot when the caller's optional is reset or destroyed.
    slot.emplace(*queue);
    return ok();
}

Result<std::string> fal_request_with_retries(const Fal_Retry_Policy& policy,
                                             const std::function<Fal_Transport_Result()>& send) {
    const std::int64_t attempts = policy.max_retries < 1 ? 1 : policy.max_retries;
    App_Error last = ok();
    for (std::int64_t attempt = 1; attempt <= attempts; ++attempt) {
        Fal_Transport_Result r = send();
        if (!is_ok(r.err)) {
            last = r.err;
        } else if (r.status_code >= 400) {
            last = fal_http_error(r.status_code);
        } else if (r.image_url.empty()) {
            last = generation_error("fal returned empty image url");
        } else if (!is_web_url(r.image_url)) {
            // Anything but a web URL is refused, as no URL is.
            last = generation_error("fal returned an image url that is not an http(s) URL: " +
                                    visible_controls(r.image_url));
        } else {
            return Result<std::string>{std::move(r.image_url), ok()};
        }
        // No wait follows the final attempt: with 3 attempts the sleep runs at most twice, after
        // attempts 1 and 2.
        if (attempt == attempts || !should_retry(last)) break;
        if (policy.sleep) policy.sleep(fal_backoff_ms(policy.initial_backoff_ms, attempt));
    }
    return Result<std::string>{std::string(), last};
}

}  // namespace inkloom
