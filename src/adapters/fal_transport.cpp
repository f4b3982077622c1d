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
    result.err = fal_curl_run_error(response);
    if (!is_ok(result.err)) return result;
    if (response.status >= 400) {
        result.status_code = response.status;
        result.err = validation_error(mask_secrets("fal request failed (" +
                                                       std::to_string(response.status) +
                                                       "): " + response.body,
                                                   request.secrets));
        return result;
    }
    return fal_read_reply(response.body, response.status, request.secrets);
}

App_Error fal_curl_run_error(const Curl_Response& response) {
    switch (response.outcome) {
        case Curl_Outcome::Refused:
            // Only the key can hold what curl's config cannot carry (a line
            // break); retrying would not help.
            return config_error("curl execution failed: " + response.detail);
        case Curl_Outcome::Not_Started: return network_error("curl execution failed: " + response.detail);
        case Curl_Outcome::Failed: return network_error("curl failed: " + response.detail);
        case Curl_Outcome::No_Status: return network_error("unable to parse curl status output");
        case Curl_Outcome::Completed: break;
    }
    return ok();
}

Fal_Transport_Result fal_read_reply(const std::string& body, std::int64_t status_code,
                                    const std::vector<std::string>& secrets) {
    Fal_Transport_Result result;
    result.status_code = status_code;
    Result<Fal_Response> reply = fal_parse_response_body(body);
    if (!is_ok(reply.error)) {
        // The reader may quote the reply, which must not carry the key on.
        result.err = reply.error;
        result.err.message = mask_secrets(result.err.message, secrets);
        return result;
    }
    result.image_url = reply.value.images.front().url;
    result.err = ok();
    return result;
}

}  // namespace inkloom
