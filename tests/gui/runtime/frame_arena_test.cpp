// The frame's scratch memory for formatted texts.

#include "gui/runtime/frame_arena.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

// With 64-byte blocks, fifty formatted rows of about 12 bytes each need several blocks, and every
// earlier view must still read its own text afterwards, so growing the arena never moves or
// overwrites text already handed out.
TEST(Frame_Arena, TextsStayInPlaceUntilTheArenaIsCleared) {
    Frame_Arena arena(64);
    std::vector<std::string_view> texts;
    for (int i = 0; i < 50; ++i) texts.push_back(arena.format("panel_row_%d", i));
    const std::string big(1000, 'x');  // larger than a block
    const std::string_view big_copy = arena.copy(big);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(texts[i], "panel_row_" + std::to_string(i));
    EXPECT_EQ(big_copy, big);
    // The byte just past the copy is a terminating zero, so a copy's data() can also be read as a
    // C string.
    EXPECT_EQ(big_copy.data()[big_copy.size()], '\0');

    // Two 1000-character arguments and a dash give 2001 characters, far beyond one block; building
    // the std::string from data() stops at the terminating zero, so the size checks both the
    // length and the terminator.
    const std::string long_format = arena.format("%s-%s", big.c_str(), big.c_str()).data();
    EXPECT_EQ(long_format.size(), 2001u);
    EXPECT_TRUE(arena.copy("").empty());
}

// Ten more identical frames leave both the block count and the bytes used as after the first, so
// clear() keeps its blocks for reuse rather than growing the arena frame after frame.
TEST(Frame_Arena, AClearedArenaReusesItsBlocks) {
    Frame_Arena arena(256);
    auto frame = [&] {
        arena.clear();
        for (int i = 0; i < 100; ++i) arena.format("Viewing panel %d/%d", i + 1, 100);
    };
    frame();
    const std::size_t blocks = arena.block_count();
    const std::size_t used = arena.bytes_used();
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(arena.block_count(), blocks);
    EXPECT_EQ(arena.bytes_used(), used);
    arena.clear();
    EXPECT_EQ(arena.bytes_used(), 0u);
}

TEST(Frame_Arena, TheFrameClearsTheSharedArena) {
    // frame_arena() is shared, so it is cleared first to make bytes_used count only what
    // frame_format and frame_text add here.
    frame_arena().clear();
    EXPECT_EQ(frame_format("%d pages", 3), "3 pages");
    EXPECT_EQ(frame_text("Story"), "Story");
    EXPECT_GT(frame_arena().bytes_used(), 0u);
    frame_arena().clear();
    EXPECT_EQ(frame_arena().bytes_used(), 0u);
}

}  // namespace
}  // namespace inkloom
