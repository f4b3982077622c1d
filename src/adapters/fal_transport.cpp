#include "adapters/fal_transport.h"

#include "adapters/fal_payload.h"
#include "adapters/fal_reply.h"

namespace inkloom {

Curl_Request build_fal_curl_request(const Config& cfg, const std::string& endpoint,
                                    const std::string& payload) {
    Curl_Request request;
    request.method = "POST";
    request.url = std::string(FAL_ENDPOINT_BASE) + endpoint;
    request.headers = {"Content-Type: application/json", "Authorization: Key " + cfg.fal_api_key};
    request.body = payload;
    request.secrets = {cfg.fal_api_key};
    return request;
}

Fal_Transport_Result default_fal_transport(const Config& cfg, const std::string& endpoint,
                                           const std::string& prompt,
                                           const std::string& negative_prompt, std::int64_t seed,
                                           const std::string& image_size,
                                           const std::vector<std::string>& reference_images,
                                           float reference_strength) {
    const std::string payload = build_fal_payload(prompt, negative_prompt, seed, image_size,
                                                  reference_images, reference_strength);
    const Curl_Request request = build_fal_curl_request(cfg, endpoint, payload);
    const Curl_Response response = run_curl(request);

    Fal_Transport_Result result;
    switch (response.outcome) {
        case Curl_Outcome::Refused:
            // Only the key can hold what curl's config cannot carry (a line
            // break); retrying would not help.
            result.err = config_error("curl execution failed: " + response.detail);
            return result;
        case Curl_Outcome::Not_Started:
            result.err = network_error("curl execution failed: " + response.detail);
            return result;
        case Curl_Outcome::Failed:
            result.err = network_error("curl failed: " + response.detail);
            return result;
        case Curl_Outcome::No_Status:
            result.err = network_error("unable to parse curl status output");
            return result;
        case Curl_Outcome::Completed: break;
    }

    result.status_code = response.status;
    if (response.status >= 400) {
        result.err = validation_error(mask_secrets("fal request failed (" +
                                                       std::to_string(response.status) +
                                                       "): " + response.body,
                                                   request.secrets));
        return result;
    }
    Result<Fal_Response> reply = fal_parse_response_body(response.body);
    if (!is_ok(reply.error)) {
        // The reader may quote the reply, which must not carry the key on.
        result.err = reply.error;
        result.err.message = mask_secrets(result.err.message, request.secrets);
        return result;
    }
    result.image_url = reply.value.images.front().url;
    result.err = ok();
    return result;
}

}  // namespace inkloom
