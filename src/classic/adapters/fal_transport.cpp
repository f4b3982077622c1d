#include "classic/adapters/fal_transport.h"

#include "adapters/curl_request.h"
#include "adapters/deepseek_client.h"
#include "adapters/fal_transport.h"

namespace inkloom::classic {

std::string build_classic_fal_payload(const std::string& prompt, std::int64_t seed) {
    return "{\"prompt\":\"" + deepseek_json_escape(prompt) + "\",\"seed\":" + std::to_string(seed) + "}";
}

Fal_Transport_Result default_fal_transport(const Config& cfg, const std::string& endpoint,
                                           const std::string& prompt, std::int64_t seed) {
    const Curl_Request request = build_fal_curl_request(cfg, endpoint, build_classic_fal_payload(prompt, seed));
    const Curl_Response response = run_curl(request);

    Fal_Transport_Result result;
    result.err = fal_curl_run_error(response);
    if (!is_ok(result.err)) return result;
    if (response.status >= 400) {
        result.status_code = response.status;
        return result;
    }
    return fal_read_reply(response.body, response.status, request.secrets);
}

}  // namespace inkloom::classic
