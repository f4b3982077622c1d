#pragma once
// The JSON text of one image-generation request, written byte for byte: one
// object on one line, members in the order prompt, negative_prompt,
// image_size, reference_images, reference_image_strength, seed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inkloom {

// Escapes a text for a JSON string: quote, backslash and the control
// characters below U+0020 (short forms where JSON has them, otherwise
// \u00xx). Everything else is copied unchanged; a byte that does not begin a
// valid UTF-8 sequence is written as U+FFFD so the payload stays valid.
std::string fal_json_escape(std::string_view s);

// negative_prompt and image_size are left out when empty; the reference
// images and their strength only when there is at least one URL and the
// strength is above 0 (written with two decimals).
std::string build_fal_payload(const std::string& prompt, const std::string& negative_prompt,
                              std::int64_t seed, const std::string& image_size,
                              const std::vector<std::string>& reference_images,
                              float reference_strength);

}  // namespace inkloom
