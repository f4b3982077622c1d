#pragma once
// Scratch memory for what one frame formats (labels, counters, ids with an
// index) and for the records its render commands point to that the layout
// engine does not copy (an image's texture record). Everything stays in
// place until the arena is cleared, once per frame, at the start of the next
// frame: a click resolved after the layout that drops a texture from its
// cache leaves the frame's copy of the record to be drawn. Memory is taken
// in blocks that are kept across frames: after the first frames nothing is
// allocated.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

namespace inkloom {

class Frame_Arena {
public:
    explicit Frame_Arena(std::size_t block_size = 64 * 1024);

    // A copy of text, followed by a zero byte (for interfaces that want one).
    std::string_view copy(std::string_view text);
    // printf-style formatting into the arena; the result is zero-terminated.
    std::string_view format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // A copy of a plain record, aligned for its type.
    template <typename T>
    const T* keep(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        void* p = reserve_aligned(sizeof(T), alignof(T));
        std::memcpy(p, &value, sizeof(T));
        return static_cast<const T*>(p);
    }
    // Forgets every text; the blocks are kept for the next frame.
    void clear();

    std::size_t bytes_used() const;
    std::size_t block_count() const { return blocks_.size(); }

private:
    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    char* reserve(std::size_t bytes);
    void* reserve_aligned(std::size_t bytes, std::size_t alignment);

    std::size_t block_size_;
    std::vector<Block> blocks_;
    std::size_t current_ = 0;
};

// The desktop frame's arena, cleared by the frame loop at the start of each frame.
Frame_Arena& frame_arena();

// Shorthands on frame_arena().
std::string_view frame_text(std::string_view text);
std::string_view frame_format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace inkloom
