/*
 * Turns raw curl output and the image service's JSON reply into typed values. The body reader
 * tolerates null members and reports any shape mismatch as a single Generation error with the
 * reason appended.
 */
#include "adapters/fal_reply.h"

#include "adapters/curl_request.h"
#include "shared/json5.h"
#include "shared/url_scheme.h"
#include "shared/visible_controls.h"

namespace inkloom {

namespace {

// Reads an integer member; anything else (absent, null, text, fraction) gives 0.
std::int64_t int_member(const nlohmann::json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return 0;
}

}  // namespace

Fal_Curl_Output fal_parse_curl_output(std::string_view output) {
    Curl_Status_Split split = split_curl_status_output(output);
    return Fal_Curl_Output{std::move(split.body), split.status, split.ok};
}

Result<Fal_Response> fal_parse_response_body(std::string_view body) {
    Result<Fal_Response> out;
    // Every failure path clears the partial value, so a caller never sees images read before the
    // fault alongside an error.
    auto read_failure = [&](const std::string& why) {
        out.value = Fal_Response{};
        out.error = generation_error("failed to parse fal response JSON: " + why);
        return out;
    };

    const Json5_Parse parsed = parse_json5(body);
    if (!parsed.ok()) return read_failure(parsed.error);
    const nlohmann::json& doc = parsed.value;
    if (!doc.is_object()) return read_failure("the reply is not an object");

    auto images = doc.find("images");
    if (images != doc.end() && !images->is_null()) {
        if (!images->is_array()) return read_failure("images is not an array");
        for (const nlohmann::json& item : *images) {
            // A null entry still takes its place as an empty image, which keeps the positions of
            // later entries unchanged. If it is the first entry, the URL check below rejects it as
            // empty.
            if (item.is_null()) {
                out.value.images.push_back(Fal_Image{});
                continue;
            }
            if (!item.is_object()) return read_failure("an image is not an object");
            Fal_Image image;
            auto url = item.find("url");
            if (url != item.end() && !url->is_null()) {
                if (!url->is_string()) return read_failure("an image url is not a string");
                image.url = url->get<std::string>();
            }
            image.width = int_member(item, "width");
            image.height = int_member(item, "height");
            out.value.images.push_back(std::move(image));
        }
    }

    // An absent images member, a null one and an empty array all end up here.
    if (out.value.images.empty()) {
        out.value = Fal_Response{};
        out.error = generation_error("fal response missing images array");
        return out;
    }
    const std::string& url = out.value.images.front().url;
    // Only the first image is checked, because it is the one fal_read_reply returns; later entries
    // may hold anything.
    if (!is_web_url(url)) {
        out.error = generation_error(url.empty() ? std::string("fal response image url is empty")
                                                 : "fal response image url is not an http(s) URL: " +
                                                       visible_controls(url));
        // The message is built before the value is cleared, because url refers into the value's
        // first image.
        out.value = Fal_Response{};
        return out;
    }
    out.error = ok();
    return out;
}

}  // namespace inkloom
