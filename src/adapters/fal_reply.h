#pragma once
// Readers of what comes back from one image request: curl's output with its
// status trailer, and the service's JSON reply.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/errors.h"

namespace inkloom {

struct Fal_Curl_Output {
    std::string body;
    std::int64_t status_code = 0;
    bool ok = false;              // false when the output holds no status marker
};

// Splits at the last status marker: the body is everything before it (its
// trailing line feed included), the status the digits right after it (0
// when there are none).
Fal_Curl_Output fal_parse_curl_output(std::string_view output);

struct Fal_Image {
    std::string url;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

struct Fal_Response {
    std::vector<Fal_Image> images;
};

// Reads the reply (lenient JSON5). Fails with a Generation error when it
// cannot be read, holds no image, or its first image has no usable URL:
// "fal response image url is empty", or for a URL that is not http:// or
// https:// (so a reply cannot point the program at local files) "fal
// response image url is not an http(s) URL: <url>", the URL's control
// characters made visible.
Result<Fal_Response> fal_parse_response_body(std::string_view body);

}  // namespace inkloom
