/*
 * Splits a frame's path points and button events into ordered press, move and release steps;
 * callers pass the same `from` through successive calls, so each point is stepped once.
 */
#include "platform/pointer_path.h"

#include <algorithm>

namespace inkloom {

std::vector<Pointer_Step> pointer_steps_to(const Frame_Input& in, std::size_t& from, std::size_t event) {
    std::vector<Pointer_Step> steps;
    const std::size_t points = std::min(in.left_path_count, in.left_path.size());
    const bool is_event = event < std::min(in.event_count, in.events.size());
    // An event index past the events takes the rest of the path; both counts are held within their
    // arrays' sizes.
    const std::size_t to = std::min(is_event ? in.events[event].path_end : points, points);
    for (; from < to; ++from) steps.push_back({Pointer_Step_Kind::Move, in.left_path[from]});
    if (is_event && in.events[event].is_button()) {
        const Input_Event& e = in.events[event];
        steps.push_back({e.button_up ? Pointer_Step_Kind::Release : Pointer_Step_Kind::Press, Vector2{e.x, e.y}, e.button,
                         e.button_up ? Under_Point{} : e.under});
    }
    return steps;
}

}  // namespace inkloom
