#include "platform/pointer_path.h"

#include <algorithm>

namespace inkloom {

namespace {

Pointer_Step button_step(const Input_Event& e) {
    Pointer_Step step{e.button_up ? Pointer_Step_Kind::Release : Pointer_Step_Kind::Press, Vector2{e.x, e.y}, e.button};
    step.read = e.seen != 0 && !e.button_up;
    if (step.read) step.under = e.under;
    return step;
}

}  // namespace

std::vector<Pointer_Step> left_pointer_steps(const Frame_Input& in) {
    std::vector<Pointer_Step> steps;
    const std::size_t points = std::min(in.left_path_count, in.left_path.size());
    if (!in.window_events && !in.has_button_events()) {
        if (in.left_pressed) {
            Pointer_Step press{Pointer_Step_Kind::Press, in.left_press_point()};
            press.read = in.pointer_read;
            if (press.read) press.under = in.pointer_under;
            steps.push_back(press);
        }
        if (points > 0) {
            for (std::size_t i = 0; i < points; ++i) steps.push_back({Pointer_Step_Kind::Move, in.left_path[i]});
        } else {
            steps.push_back({Pointer_Step_Kind::Move, in.mouse()});
        }
        if (!in.left_down) steps.push_back({Pointer_Step_Kind::Release, steps.back().at});
        return steps;
    }
    std::size_t point = 0;
    for (std::size_t i = 0; i < std::min(in.event_count, in.events.size()); ++i) {
        if (in.events[i].button != MOUSE_BUTTON_LEFT) continue;
        std::vector<Pointer_Step> part = pointer_steps_to(in, point, i);
        steps.insert(steps.end(), part.begin(), part.end());
    }
    std::vector<Pointer_Step> rest = pointer_steps_to(in, point, NO_PRESS);
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

std::vector<Pointer_Step> pointer_steps_to(const Frame_Input& in, std::size_t& from, std::size_t event) {
    std::vector<Pointer_Step> steps;
    const std::size_t points = std::min(in.left_path_count, in.left_path.size());
    const bool is_event = event < std::min(in.event_count, in.events.size());
    const std::size_t to = std::min(is_event ? in.events[event].path_end : points, points);
    for (; from < to; ++from) steps.push_back({Pointer_Step_Kind::Move, in.left_path[from]});
    if (is_event && in.events[event].is_button()) steps.push_back(button_step(in.events[event]));
    return steps;
}

}  // namespace inkloom
