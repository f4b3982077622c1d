#pragma once
// The pictures a window showed lately, each with the frame that drew it, so
// that a press or a notch is judged by the picture that was on screen when
// the window read it (Input_Event::seen). The latest few are kept (an event
// read just before a swap was made on the picture before the newest), and
// every picture from the one the oldest waiting event was read with on: an
// event a frame leaves to the next ones (behind a shortcut, a press, a full
// frame) may wait many frames, and is still judged by its own picture.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "platform/frame_input.h"

namespace inkloom {

inline constexpr std::size_t RECENT_PICTURES_KEPT = 4;

// Picture: a plain struct with `std::uint64_t frame`, the frame that drew it.
template <class Picture>
struct Kept_Pictures {
    std::deque<Picture> kept;  // oldest first
    // The picture the first event still waiting was read with (0: none
    // waits): it and every later one are kept.
    std::uint64_t waiting_from = 0;

    // The picture of the frame (nullptr: none is kept), and the newest one.
    const Picture* of(std::uint64_t frame) const {
        const auto found = std::find_if(kept.begin(), kept.end(), [&](const Picture& p) { return p.frame == frame; });
        return found != kept.end() ? &*found : nullptr;
    }
    const Picture* latest() const { return kept.empty() ? nullptr : &kept.back(); }

    // The frame took the first `taken` events of `in`: the rest wait, and
    // every event the window reads later was read with the same picture or
    // a newer one (the events of a frame come in the order they were read),
    // so the first one waiting (else, when the frame took a full input, the
    // last one taken: more may wait in the window) says what must stay kept.
    void note_waiting(const Frame_Input& in, std::size_t taken) {
        const std::size_t count = std::min(in.event_count, in.events.size());
        if (taken < count) {
            waiting_from = in.events[taken].seen;
        } else {
            waiting_from = count == in.events.size() ? in.events[count - 1].seen : 0;
        }
    }

    // Keeps a newly drawn picture; drops those no waiting event needs
    // beyond the latest few.
    void keep(Picture picture) {
        kept.push_back(std::move(picture));
        while (kept.size() > RECENT_PICTURES_KEPT && (waiting_from == 0 || kept.front().frame < waiting_from)) {
            kept.pop_front();
        }
    }
};

}  // namespace inkloom
