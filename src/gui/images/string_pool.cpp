/*
 * Interns texts for the process. pool_clone copies each distinct text once and hands out a view of
 * that copy, first into a fixed block and then onto the heap once the block cannot hold it. Copies
 * in the block are never freed, while pool_release_unused drops only heap copies that the caller's
 * predicate does not keep.
 */
#include "gui/images/string_pool.h"

#include <array>
#include <cstring>
#include <string>
#include <unordered_set>

namespace inkloom {

namespace {

struct Persistent_Pool {
    std::array<char, PERSISTENT_POOL_SIZE> bytes{};
    std::size_t offset = 0;
    std::unordered_set<std::string> heap_copies;  // once the block is full; a node and its text never move
    // This index lets a repeated text get back the view it was first given.
    std::unordered_set<std::string_view> copies;  // every text handed out, block or heap
};

Persistent_Pool& pool() {
    static Persistent_Pool* p = new Persistent_Pool();  // lives to the end of the process
    return *p;
}

}  // namespace

std::string_view pool_clone(std::string_view s) {
    // An empty text gets an empty view and is never stored.
    if (s.empty()) return {};
    Persistent_Pool& p = pool();
    if (auto found = p.copies.find(s); found != p.copies.end()) return *found;
    std::string_view copy;
    // One more byte is needed for the terminating NUL: with offset 10, "abc" takes 4 bytes and
    // offset becomes 14.
    if (p.offset + s.size() + 1 <= PERSISTENT_POOL_SIZE) {
        char* dst = p.bytes.data() + p.offset;
        std::memcpy(dst, s.data(), s.size());
        dst[s.size()] = '\0';
        p.offset += s.size() + 1;
        copy = std::string_view(dst, s.size());
    } else {
        const std::string& heap = *p.heap_copies.emplace(s).first;
        copy = std::string_view(heap.data(), heap.size());
    }
    p.copies.insert(copy);
    return copy;
}

void pool_release_unused(const std::function<bool(std::string_view)>& in_use) {
    Persistent_Pool& p = pool();
    for (auto it = p.heap_copies.begin(); it != p.heap_copies.end();) {
        if (in_use(*it)) {
            ++it;
            continue;
        }
        // The view is erased first because it points into the string erased next.
        p.copies.erase(std::string_view(*it));
        it = p.heap_copies.erase(it);
    }
}

std::size_t pool_heap_copies() { return pool().heap_copies.size(); }

std::size_t pool_bytes_used() { return pool().offset; }

}  // namespace inkloom
