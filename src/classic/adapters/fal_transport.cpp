/*
 * Builds inkloom-classic's request body and sends it with the shared send_fal_request. An HTTP
 * error status is returned directly, so the shared reply reader sees only exchanges that are
 * failed runs or successful replies.
 */
#include "classic/adapters/fal_transport.h"

#include "adapters/deepseek_client.h"
#include "adapters/fal_transport.h"

namespace inkloom::classic {

std::string build_classic_fal_payload(const std::string& prompt, std::int64_t seed) {
    // Only the prompt is escaped; the seed is written as a decimal integer, e.g. prompt "hi" with
    // seed 42 gives {"prompt":"hi","seed":42}.
    return "{\"prompt\":\"" + deepseek_json_escape(prompt) + "\",\"seed\":" + std::to_string(seed) + "}";
}

Fal_Transport_Result default_fal_transport(const Config& cfg, const std::string& endpoint,
                                           const std::string& prompt, std::int64_t seed) {
    const Fal_Exchange exchange = send_fal_request(cfg, endpoint, build_classic_fal_payload(prompt, seed));
    // An HTTP error status is the caller's to judge.
    if (is_ok(exchange.err) && exchange.status_code >= 400) return Fal_Transport_Result{"", exchange.status_code, ok()};
    return fal_read_reply(exchange);
}

}  // namespace inkloom::classic
