/*
 * Carries one image request from payload to URL. default_fal_transport builds the JSON,
 * send_fal_request turns it into a curl run and maps each curl outcome onto an error kind, and
 * fal_read_reply parses a completed reply. Statuses of 400 or more skip the reader and become a
 * validation error that quotes the body with the key masked. The exchange keeps the request's
 * secrets, so any message built later from the body can be masked.
 */
#include "adapters/fal_transport.h"

#include "adapters/fal_payload.h"
#include "adapters/fal_reply.h"
#include "shared/resource_limits.h"

namespace inkloom {

Curl_Request build_fal_curl_request(const Config& cfg, const std::string& endpoint,
                                    const std::string& payload) {
    Curl_Request request;
    request.method = "POST";
    request.url = std::string(FAL_ENDPOINT_BASE) + endpoint;
    request.headers = {"Content-Type: application/json", "Authorization: Key " + cfg.fal_api_key};
    request.body = payload;
    // Listing the key as a secret lets error text derived from this request mask it.
    request.secrets = {cfg.fal_api_key};
    const Resource_Limits limits = resource_limits();
    // The connect timeout, the image request deadline and the reply byte cap are read from the
    // shared resource limits on each call.
    request.limits = {limits.connect_timeout, limits.image_request_deadline, limits.max_service_reply_bytes};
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
    const Fal_Exchange exchange = send_fal_request(cfg, endpoint, payload);
    // A transport error, or a status below 400, goes to the reader, which passes an error through
    // unchanged. For example, a status of 200 or 302 is parsed, while 404 or 500 is not.
    if (!is_ok(exchange.err) || exchange.status_code < 400) return fal_read_reply(exchange);
    Fal_Transport_Result result;
    result.status_code = exchange.status_code;
    // The whole reply body is quoted here, so it is masked against the request's secrets before it
    // enters the message.
    result.err = validation_error(mask_secrets(
        "fal request failed (" + std::to_string(exchange.status_code) + "): " + exchange.body, exchange.secrets));
    return result;
}

Fal_Exchange send_fal_request(const Config& cfg, const std::string& endpoint, const std::string& payload) {
    const Curl_Request request = build_fal_curl_request(cfg, endpoint, payload);
    Curl_Response response = run_curl(request);
    Fal_Exchange exchange;
    exchange.secrets = request.secrets;
    switch (response.outcome) {
        case Curl_Outcome::Refused:
            // Only the key can hold what curl's config cannot carry (a line
            // break); retrying would not help.
            exchange.err = config_error("curl execution failed: " + response.detail);
            break;
        case Curl_Outcome::Not_Started: exchange.err = network_error("curl execution failed: " + response.detail); break;
        case Curl_Outcome::Failed: exchange.err = network_error("curl failed: " + response.detail); break;
        case Curl_Outcome::No_Status: exchange.err = network_error("unable to parse curl status output"); break;
        case Curl_Outcome::Timed_Out:
        case Curl_Outcome::Too_Large:
        case Curl_Outcome::Cancelled: exchange.err = curl_limit_error("fal", response); break;
        // Only a completed run fills in status and body. Every other outcome leaves status 0 and
        // an empty body, which the reader never looks at because err is set.
        case Curl_Outcome::Completed:
            exchange.status_code = response.status;
            exchange.body = std::move(response.body);
            exchange.err = ok();
            break;
    }
    return exchange;
}

Fal_Transport_Result fal_read_reply(const Fal_Exchange& exchange) {
    Fal_Transport_Result result;
    if (!is_ok(exchange.err)) {
        result.err = exchange.err;
        return result;
    }
    result.status_code = exchange.status_code;
    Result<Fal_Response> reply = fal_parse_response_body(exchange.body);
    if (!is_ok(reply.error)) {
        // The reader may quote the reply, which must not carry the key on.
        result.err = reply.error;
        result.err.message = mask_secrets(result.err.message, exchange.secrets);
        return result;
    }
    result.image_url = reply.value.images.front().url;
    result.err = ok();
    return result;
}

}  // namespace inkloom
