#pragma once
// FNV-1a hashes of texts: small, and stable across runs and platforms, so a
// hash can name a file that a later run finds again.

#include <cstdint>
#include <string_view>

namespace inkloom {

std::uint32_t fnv1a32(std::string_view text);
std::uint64_t fnv1a64(std::string_view text);

}  // namespace inkloom
