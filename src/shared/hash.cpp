/*
 * One template computes both FNV-1a widths; only the starting value, prime and integer width
 * differ.
 */
#include "shared/hash.h"

namespace inkloom {

namespace {

template <typename Hash>
Hash fnv1a(std::string_view text, Hash offset_basis, Hash prime) {
    Hash h = offset_basis;
    // Bytes are read unsigned so high bytes are not sign-extended.
    for (unsigned char c : text) {
        h ^= c;
        h *= prime;
    }
    return h;
}

}  // namespace

std::uint32_t fnv1a32(std::string_view text) { return fnv1a<std::uint32_t>(text, 2166136261u, 16777619u); }

std::uint64_t fnv1a64(std::string_view text) {
    return fnv1a<std::uint64_t>(text, 14695981039346656037ull, 1099511628211ull);
}

}  // namespace inkloom
