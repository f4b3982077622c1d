#pragma once
// A pool for the texts of the window's image lookups (image URLs and the
// local paths resolved for them), which stay put as long as they are held.
// A text already in the pool comes back as the same copy, so callers that
// pool the URL they show every frame do not make the pool grow. Only the
// image path caches (image_paths.h) keep pooled texts; they hand out
// copies, so no render command points into the pool, and the copies they
// no longer hold can be let go.

#include <cstddef>
#include <functional>
#include <string_view>

namespace inkloom {

inline constexpr std::size_t PERSISTENT_POOL_SIZE = 262144;

// A copy of s, followed by a zero byte. The empty text gives the empty
// text. A new text goes into the fixed block while it fits (copy and zero
// byte; it stays there until the process ends), else onto the heap, where
// it lives until pool_release_unused lets it go.
std::string_view pool_clone(std::string_view s);

// Lets go of the heap copies for which in_use answers false: their views
// are no longer valid. Copies in the fixed block stay.
void pool_release_unused(const std::function<bool(std::string_view)>& in_use);

// How many copies the heap holds.
std::size_t pool_heap_copies();

// Bytes of the pool in use.
std::size_t pool_bytes_used();

}  // namespace inkloom
