#pragma once
// The JSON text of one image-generation request, written byte for byte: one
// object on one line, members in the order prompt, negative_prompt,
// image_size, reference_images, reference_image_strength, seed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace inkloom {

// negative_prompt and image_size are left out when empty; the reference
// images and their strength only when there is at least one URL and the
// strength is above 0 (written with two decimals).
std::string build_fal_payload(const std::string& prompt, const std::string& negative_prompt,
                              std::int64_t seed, const std::string& image_size,
                              const std::vector<std::string>& reference_images,
                              float reference_strength);

}  // namespace inkloom
