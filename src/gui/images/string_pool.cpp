#include "gui/images/string_pool.h"

#include <array>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_set>

namespace inkloom {

namespace {

struct Persistent_Pool {
    std::array<char, PERSISTENT_POOL_SIZE> bytes{};
    std::size_t offset = 0;
    std::deque<std::string> heap_copies;          // once the pool is full; elements never move
    std::unordered_set<std::string_view> copies;  // every text handed out, pool or heap
};

Persistent_Pool& pool() {
    static Persistent_Pool* p = new Persistent_Pool();  // lives to the end of the process
    return *p;
}

}  // namespace

std::string_view pool_clone(std::string_view s) {
    if (s.empty()) return {};
    Persistent_Pool& p = pool();
    if (auto found = p.copies.find(s); found != p.copies.end()) return *found;
    std::string_view copy;
    if (p.offset + s.size() + 1 <= PERSISTENT_POOL_SIZE) {
        char* dst = p.bytes.data() + p.offset;
        std::memcpy(dst, s.data(), s.size());
        dst[s.size()] = '\0';
        p.offset += s.size() + 1;
        copy = std::string_view(dst, s.size());
    } else {
        const std::string& heap = p.heap_copies.emplace_back(s);
        copy = std::string_view(heap.data(), heap.size());
    }
    p.copies.insert(copy);
    return copy;
}

std::size_t pool_bytes_used() { return pool().offset; }

}  // namespace inkloom
