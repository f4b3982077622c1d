#pragma once
// inkloom-classic's image transport: one POST of a prompt and a seed to the
// image service through a child curl. The key travels in curl's config on
// standard input, never on its command line.

#include <cstdint>
#include <string>

#include "adapters/fal_client.h"
#include "shared/config.h"

namespace inkloom::classic {

// The request body: {"prompt":"<prompt, escaped>","seed":<seed>}.
std::string build_classic_fal_payload(const std::string& prompt, std::int64_t seed);

// The image URL of the reply with the HTTP status. A run that gave no reply
// to read: "curl execution failed: %v" (Network; Config when the key cannot
// be carried), "curl failed: %s", "unable to parse curl status output" (both
// Network), with status 0. A status of 400 or more: no URL, that status and
// success. Otherwise the reply is read (fal_parse_response_body): its
// error, or the first image's URL.
Fal_Transport_Result default_fal_transport(const Config& cfg, const std::string& endpoint,
                                           const std::string& prompt, std::int64_t seed);

}  // namespace inkloom::classic
