/*
 * Builds the request JSON by joining strings. Each optional member is prepared as its own fragment
 * that starts with a comma, so the fixed prompt and seed members can frame them with no separator
 * logic.
 */
#include "adapters/fal_payload.h"

#include <cstdio>

#include "shared/json_escape.h"

namespace inkloom {

std::string build_fal_payload(const std::string& prompt, const std::string& negative_prompt,
                              std::int64_t seed, const std::string& image_size,
                              const std::vector<std::string>& reference_images,
                              float reference_strength) {
    std::string reference_part;
    // A strength of 0 or below, or NaN (every comparison with NaN is false), drops both the image
    // list and the strength, so a list never goes out without its strength.
    if (!reference_images.empty() && reference_strength > 0) {
        std::string array = "[";
        for (std::size_t i = 0; i < reference_images.size(); ++i) {
            if (i > 0) array += ",";
            array += "{\"url\":\"" + json_escape(reference_images[i]) + "\"}";
        }
        array += "]";
        char strength[64];
        // %.2f rounds, so a strength of 0.004 passes the check above yet is written as 0.00.
        std::snprintf(strength, sizeof strength, "%.2f", static_cast<double>(reference_strength));
        reference_part = ",\"reference_images\":" + array + ",\"reference_image_strength\":" + strength;
    }
    std::string negative_part;
    if (!negative_prompt.empty()) {
        negative_part = ",\"negative_prompt\":\"" + json_escape(negative_prompt) + "\"";
    }
    std::string size_part;
    if (!image_size.empty()) size_part = ",\"image_size\":\"" + json_escape(image_size) + "\"";

    return "{\"prompt\":\"" + json_escape(prompt) + "\"" + negative_part + size_part +
           reference_part + ",\"seed\":" + std::to_string(seed) + "}";
}

}  // namespace inkloom
