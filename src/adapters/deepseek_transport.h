#pragma once
// The default transport of the script-generation client: one POST to the
// chat service's "/chat/completions" through a child curl. The key and the
// request body reach curl through its config on standard input, never its
// argument vector. The request has the script service's limits (connect
// time, deadline, reply size); passing one is a Network error ("deepseek
// request timed out: ...", "deepseek reply too large: ..."), and the end of
// the program stops it with an error that is not tried again.

#include <cstdint>
#include <string>
#include <string_view>

#include "adapters/deepseek_types.h"

namespace inkloom {

Deepseek_Transport_Result default_deepseek_transport(const Config& cfg, const std::string& request_json);

// curl's output split at the last "__STATUS__:" marker; the body keeps the
// line feed written before the marker. ok is false when there is no marker.
struct Deepseek_Curl_Output {
    std::string body;
    std::int64_t status_code = 0;
    bool ok = false;
};
Deepseek_Curl_Output deepseek_parse_curl_output(std::string_view output);

}  // namespace inkloom
