#pragma once
// The process-lifetime pool that returned image URLs are copied into.
//
// The pool is a fixed budget of FAL_URL_POOL_SIZE bytes for the whole run,
// filled front to back and never reset: each copy that fits uses its length
// plus one terminating byte. Once a copy no longer fits it is made on the
// general heap and the pool is left as it was, so a later, shorter text may
// still go into the pool. Copies are owned values either way; the pool only
// keeps the accounting of how much of the budget the run has used.

#include <cstddef>
#include <string>
#include <string_view>

namespace inkloom {

inline constexpr std::size_t FAL_URL_POOL_SIZE = 65536;

// A copy of s that lives as long as the caller keeps it. An empty text uses
// no pool space.
std::string fal_clone(std::string_view s);

// Bytes of the pool used so far (the offset of its first free byte).
std::size_t fal_pool_offset();

// Empties the pool's accounting (tests only: each test of the pool starts
// from an empty pool and leaves one).
void reset_fal_pool();

}  // namespace inkloom
