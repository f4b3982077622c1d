/*
 * Splits the frame's snapshot into one-event snapshots for step_frame_events and reads answer
 * keys: step_input builds each step's snapshot, events_to_step bounds the frame's share, and
 * keys_answer folds a snapshot's answers, with a no outweighing any yes.
 */
#include "platform/event_stepper.h"

namespace inkloom {

bool types_a_character(const Input_Event& e) {
    if (!e.is_key()) return false;
    // Keypad Enter lies inside the keypad range but is left out.
    return (e.key >= KEY_SPACE && e.key <= KEY_GRAVE) || (e.key >= KEY_KP_0 && e.key <= KEY_KP_EQUAL && e.key != KEY_KP_ENTER);
}

Answer answer_key(const Input_Event& e) {
    if (!e.is_key() || e.repeat || e.altgr || e.shortcut()) return Answer::None;
    if (e.key == KEY_ESCAPE || e.key == KEY_N) return Answer::No;
    if (e.key == KEY_ENTER || e.key == KEY_KP_ENTER || e.key == KEY_Y) return Answer::Yes;
    return Answer::None;
}

Answer keys_answer(const Frame_Input& in) {
    Answer out = Answer::None;
    for (std::size_t i = 0; i < std::min(in.event_count, in.events.size()); ++i) {
        const Answer a = answer_key(in.events[i]);
        // Returning at once lets a no win over a yes before or after it.
        if (a == Answer::No) return a;
        if (a == Answer::Yes) out = a;
    }
    return out;
}

Frame_Input step_input(const Frame_Input& in, std::size_t index, bool first) {
    Frame_Input one = in;
    one.event_count = 0;
    const std::size_t count = std::min(in.event_count, in.events.size());
    if (!first) one.close_asked = false;
    one.left_pressed = false;
    one.right_pressed = false;
    one.middle_pressed = false;
    one.click = Input_Event{};
    if (index >= count) return one;
    const Input_Event& e = in.events[index];
    if (e.is_press()) {
        // This rebuilds from `in`, marking this press as the click and settling held buttons up to
        // it, so event_count and close_asked are cleared again.
        one = frame_buttons(in, index + 1, index);
        one.event_count = 0;
        if (!first) one.close_asked = false;
        return one;
    }
    if (!e.altgr) one.add_event(e);
    return one;
}

std::size_t events_to_step(const Frame_Input& in) {
    const std::size_t n = std::min(in.event_count, in.events.size());
    // With 64 events and a key last, 63 are stepped; n > 1 keeps a lone key from waiting forever.
    if (n >= FRAME_EVENT_CAPACITY && n > 1 && in.events[n - 1].is_key()) return n - 1;
    return n;
}

}  // namespace inkloom
