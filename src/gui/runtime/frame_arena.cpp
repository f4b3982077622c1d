/*
 * A bump allocator for per-frame text. Memory comes from a list of blocks, each at least
 * block_size bytes, handed out front to back. clear resets every block's used count without
 * freeing anything, so later frames reuse the same blocks and earlier views may be overwritten.
 * frame_text and frame_format both use one process-wide arena.
 */
#include "gui/runtime/frame_arena.h"

#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace inkloom {

namespace {

std::string_view vformat_into(Frame_Arena& arena, const char* fmt, va_list args) {
    char small[256];
    va_list again;
    va_copy(again, args);
    // vsnprintf returns the full length needed. A result longer than 255 characters is therefore
    // formatted again from the copy, because args cannot be walked a second time.
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    if (n < 0) {
        va_end(again);
        return {};
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        va_end(again);
        return arena.copy(std::string_view(small, static_cast<std::size_t>(n)));
    }
    // For example, n = 300 needs 301 bytes with the terminator; only the n characters go to the
    // arena, which adds its own terminator.
    std::vector<char> big(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), fmt, again);
    va_end(again);
    return arena.copy(std::string_view(big.data(), static_cast<std::size_t>(n)));
}

}  // namespace

// A zero block size becomes 1, so every new block has at least one byte.
Frame_Arena::Frame_Arena(std::size_t block_size) : block_size_(block_size == 0 ? 1 : block_size) {}

char* Frame_Arena::reserve(std::size_t bytes) {
    while (current_ < blocks_.size()) {
        Block& block = blocks_[current_];
        if (block.size - block.used >= bytes) {
            char* p = block.data.get() + block.used;
            block.used += bytes;
            return p;
        }
        // A block too full for the request is passed over, and its leftover bytes are not used
        // again until clear.
        ++current_;
    }
    Block block;
    // A request larger than block_size gets a block of exactly its own size.
    block.size = bytes > block_size_ ? bytes : block_size_;
    block.data = std::make_unique<char[]>(block.size);
    block.used = bytes;
    blocks_.push_back(std::move(block));
    current_ = blocks_.size() - 1;
    return blocks_.back().data.get();
}

void* Frame_Arena::reserve_aligned(std::size_t bytes, std::size_t alignment) {
    char* p = reserve(bytes + alignment - 1);
    // Reserving alignment - 1 extra bytes leaves room to step forward: with p % 8 == 5 and
    // alignment 8, skip is 3. Alignment must not be zero.
    const std::size_t skip = (alignment - reinterpret_cast<std::uintptr_t>(p) % alignment) % alignment;
    return p + skip;
}

std::string_view Frame_Arena::copy(std::string_view text) {
    char* p = reserve(text.size() + 1);
    if (!text.empty()) std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return std::string_view(p, text.size());
}

std::string_view Frame_Arena::format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string_view out = vformat_into(*this, fmt, args);
    va_end(args);
    return out;
}

void Frame_Arena::clear() {
    for (Block& block : blocks_) block.used = 0;
    current_ = 0;
}

std::size_t Frame_Arena::bytes_used() const {
    std::size_t total = 0;
    for (const Block& block : blocks_) total += block.used;
    return total;
}

Frame_Arena& frame_arena() {
    static Frame_Arena arena;
    return arena;
}

std::string_view frame_text(std::string_view text) { return frame_arena().copy(text); }

std::string_view frame_format(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const std::string_view out = vformat_into(frame_arena(), fmt, args);
    va_end(args);
    return out;
}

}  // namespace inkloom
