#pragma once
// A process-lifetime pool for texts that must never be freed (image URLs and
// the local paths resolved for them). A text already in the pool comes back
// as the same copy, so callers that pool the URL they show every frame do
// not make the pool grow.

#include <cstddef>
#include <string_view>

namespace inkloom {

inline constexpr std::size_t PERSISTENT_POOL_SIZE = 262144;

// A copy of s that lives until the process ends, followed by a zero byte.
// The empty text gives the empty text. A new text goes into the pool while
// it fits (copy and zero byte), else onto the heap, never freed either.
std::string_view pool_clone(std::string_view s);

// Bytes of the pool in use.
std::size_t pool_bytes_used();

}  // namespace inkloom
