#pragma once
// The default transport of the image client: one POST to the image service
// through a child curl process.

#include <cstdint>
#include <string>
#include <vector>

#include "adapters/curl_request.h"
#include "adapters/fal_client.h"

namespace inkloom {

// Where the image service takes its requests; the model name follows.
inline constexpr const char* FAL_ENDPOINT_BASE = "https://fal.run/fal-ai/";

// The curl request of one generation request: URL, headers (the key among
// them) and the payload. The key travels in curl's config on standard
// input, never on its command line.
Curl_Request build_fal_curl_request(const Config& cfg, const std::string& endpoint,
                                    const std::string& payload);

// What one POST of a payload to the model's endpoint gave back: the reply's
// status and body, or, when curl gave no reply to read, the error: a
// request curl's config cannot carry (Config, "curl execution failed: %v"),
// curl not started (Network, the same message), curl failing (Network,
// "curl failed: %s" with its standard error), no status trailer (Network,
// "unable to parse curl status output"), a limit passed (Network, "fal
// request timed out: ...", "fal reply too large: ...") or the program
// ending ("fal request stopped: ...", not tried again). Secrets are masked
// in the error.
struct Fal_Exchange {
    std::int64_t status_code = 0;
    std::string body;
    App_Error err;
    std::vector<std::string> secrets;  // what to mask in anything built from the body
};
Fal_Exchange send_fal_request(const Config& cfg, const std::string& endpoint, const std::string& payload);

// The image URL of a reply body (fal_parse_response_body) with the status;
// a reading error has the secrets masked, since it may quote the reply.
Fal_Transport_Result fal_read_reply(const Fal_Exchange& exchange);

// Sends the request and reads the reply. Every HTTP status of 400 or more
// comes back as a request error with the status and the reply body.
Fal_Transport_Result default_fal_transport(const Config& cfg, const std::string& endpoint,
                                           const std::string& prompt,
                                           const std::string& negative_prompt, std::int64_t seed,
                                           const std::string& image_size,
                                           const std::vector<std::string>& reference_images,
                                           float reference_strength);

}  // namespace inkloom
