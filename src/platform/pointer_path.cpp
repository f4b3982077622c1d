#include "platform/pointer_path.h"

#include <algorithm>

namespace inkloom {

std::vector<Pointer_Step> left_pointer_steps(const Frame_Input& in) {
    std::vector<Pointer_Step> steps;
    const std::size_t points = std::min(in.left_path_count, in.left_path.size());
    const auto moves = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, points); ++i) steps.push_back({Pointer_Step_Kind::Move, in.left_path[i]});
    };
    if (!in.window_events && !in.has_button_events()) {
        if (in.left_pressed) steps.push_back({Pointer_Step_Kind::Press, in.left_press_point()});
        if (points > 0) {
            moves(0, points);
        } else {
            steps.push_back({Pointer_Step_Kind::Move, in.mouse()});
        }
        if (!in.left_down) steps.push_back({Pointer_Step_Kind::Release, steps.back().at});
        return steps;
    }
    std::size_t point = 0;
    for (std::size_t i = 0; i < std::min(in.event_count, in.events.size()); ++i) {
        const Key_Event& e = in.events[i];
        if (e.button != MOUSE_BUTTON_LEFT) continue;
        moves(point, e.path_end);
        point = std::max(point, std::min(e.path_end, points));
        steps.push_back({e.button_up ? Pointer_Step_Kind::Release : Pointer_Step_Kind::Press, Vector2{e.x, e.y}});
    }
    moves(point, points);
    return steps;
}

}  // namespace inkloom
