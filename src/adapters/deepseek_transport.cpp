/*
 * Sends one chat request as a POST to the configured base URL plus "/chat/completions", with a
 * JSON content type and a bearer key, through run_curl. The script service's resource limits
 * apply. Each Curl_Outcome becomes an App_Error; only Completed hands back a body and a status.
 */
#include "adapters/deepseek_transport.h"

#include <algorithm>

#include "adapters/curl_request.h"
#include "shared/resource_limits.h"

namespace inkloom {

Deepseek_Curl_Output deepseek_parse_curl_output(std::string_view output) {
    Curl_Status_Split split = split_curl_status_output(output);
    // The body is moved, not copied, out of the split.
    return Deepseek_Curl_Output{std::move(split.body), split.status, split.ok};
}

Deepseek_Transport_Result default_deepseek_transport(const Config& cfg, const std::string& request_json) {
    Deepseek_Transport_Result result;
    const std::string& key = cfg.deepseek_api_key;
    // The key is rejected here, bytes below 0x20 and DEL, so the error names the key as a config
    // problem instead of surfacing as a refused curl request.
    if (std::any_of(key.begin(), key.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        result.err = config_error("DEEPSEEK_API_KEY holds a control character");
        return result;
    }

    Curl_Request request;
    request.method = "POST";
    request.url = cfg.deepseek_base_url + "/chat/completions";
    request.headers = {"Content-Type: application/json", "Authorization: Bearer " + key};
    request.body = request_json;
    // Makes run_curl mask the key in any detail it returns.
    request.secrets = {key};
    const Resource_Limits limits = resource_limits();
    // Braced in the order of Curl_Limits' fields: connect time, deadline, reply size.
    request.limits = {limits.connect_timeout, limits.script_deadline, limits.max_service_reply_bytes};

    Curl_Response response = run_curl(request);
    switch (response.outcome) {
        case Curl_Outcome::Refused:
            result.err = config_error("invalid deepseek request: " + response.detail);
            break;
        case Curl_Outcome::Not_Started:
            result.err = network_error("curl execution failed: " + response.detail);
            break;
        case Curl_Outcome::Failed:
            result.err = network_error("curl failed: " + response.detail);
            break;
        // The body keeps the whole curl output alongside the error.
        case Curl_Outcome::No_Status:
            result.err = network_error("unable to parse curl status output");
            result.body = std::move(response.body);
            break;
        case Curl_Outcome::Timed_Out:
        case Curl_Outcome::Too_Large:
        case Curl_Outcome::Cancelled:
            result.err = curl_limit_error("deepseek", response);
            break;
        case Curl_Outcome::Completed:
            result.body = std::move(response.body);
            // Any status passes through, including 400 and above. generate_comic_script maps those
            // with map_http_error.
            result.status_code = response.status;
            result.err = ok();
            break;
    }
    return result;
}

}  // namespace inkloom
