#include "adapters/fal_url_pool.h"

#include <atomic>

namespace inkloom {

namespace {
// Image requests may run on several threads at once (the window's jobs).
std::atomic<std::size_t> pool_offset{0};
}  // namespace

std::string fal_clone(std::string_view s) {
    if (s.empty()) return std::string();
    std::size_t used = pool_offset.load();
    // The bytes and their terminating zero, when they still fit.
    while (used + s.size() + 1 <= FAL_URL_POOL_SIZE &&
           !pool_offset.compare_exchange_weak(used, used + s.size() + 1)) {
    }
    return std::string(s);
}

std::size_t fal_pool_offset() { return pool_offset.load(); }

void reset_fal_pool() { pool_offset.store(0); }

}  // namespace inkloom
