// The pictures a window keeps to judge its events by: an event that waits
// behind many frames (each taking one shortcut) still finds the picture it
// was read with, and once nothing waits only the latest few stay.

#include "platform/kept_pictures.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace inkloom {
namespace {

struct Picture {
    std::uint64_t frame = 0;
};

TEST(Kept_Pictures, AWaitingEventKeepsItsPictureUntilItIsTaken) {
    Kept_Pictures<Picture> pictures;
    pictures.keep({1});
    // Eight Ctrl+S read while picture 1 showed, then a press: each frame
    // takes one shortcut and draws a picture of its own.
    Frame_Input in;
    for (int i = 0; i < 8; ++i) in.add_event(key_event(KEY_S, true));
    in.add_event(button_event(MOUSE_BUTTON_LEFT, false, 10, 10));
    for (std::size_t i = 0; i < in.event_count; ++i) {
        in.events[i].read = true;
        in.events[i].seen = 1;
    }
    for (std::uint64_t frame = 2; frame <= 9; ++frame) {
        pictures.note_waiting(in, frame - 1);  // the frame took one more shortcut
        pictures.keep({frame});
        ASSERT_NE(pictures.of(1), nullptr) << "frame " << frame;
    }
    EXPECT_EQ(pictures.latest()->frame, 9u);
    // The press taken: nothing waits, the latest few stay.
    pictures.note_waiting(in, in.event_count);
    pictures.keep({10});
    EXPECT_EQ(pictures.kept.size(), RECENT_PICTURES_KEPT);
    EXPECT_EQ(pictures.of(1), nullptr);
    EXPECT_NE(pictures.of(7), nullptr);
    // A full input taken whole: more may wait in the window, read with the
    // last one's picture or later.
    Frame_Input full;
    for (std::size_t i = 0; i < full.events.size(); ++i) {
        full.add_event(key_event(KEY_A));
        full.events[i].read = true;
        full.events[i].seen = 10;
    }
    for (std::uint64_t frame = 11; frame <= 16; ++frame) {
        pictures.note_waiting(full, full.event_count);
        pictures.keep({frame});
    }
    EXPECT_NE(pictures.of(10), nullptr);
}

}  // namespace
}  // namespace inkloom
