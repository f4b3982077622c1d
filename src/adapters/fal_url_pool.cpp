#include "adapters/fal_url_pool.h"

namespace inkloom {

namespace {
std::size_t pool_offset = 0;
}  // namespace

std::string fal_clone(std::string_view s) {
    if (s.empty()) return std::string();
    if (pool_offset + s.size() + 1 <= FAL_URL_POOL_SIZE) {
        pool_offset += s.size() + 1;  // the bytes and their terminating zero
    }
    return std::string(s);
}

std::size_t fal_pool_offset() { return pool_offset; }

}  // namespace inkloom
