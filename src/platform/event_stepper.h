#pragma once
// The frame's events, stepped one at a time in the order they came, for
// every program's frame: each program passes its own steps in, and the rules
// of where the frame's share of the events ends are written here once.
//
// - A key, a character: the program's step runs with a snapshot holding that
//   event alone. A key pressed with AltGr acts only through the character it
//   types: its step holds no event.
// - A press of a mouse button: its step holds no event and the press (the
//   pointer where it went down); the frame's clicks act on it after the
//   layout, which is the one the keyboard had when the frame began. The rest
//   of the events wait for the next frame, laid out where the keyboard then is.
// - A release: taken, it tells the frame's button state (frame_buttons).
// - A wheel notch: taken (no step) at the head of the events, so the
//   frame's wheel (leading_wheel) is applied before its keys and buttons;
//   one after another event waits for the next frame, where it comes
//   first. A press after a notch waits too: it clicks the layout the notch
//   moved.
// - Any event but a release that came after the pointer moved with the
//   left button held waits for the next frame: this frame follows the
//   pointer's way up to it first (a zoom key in a stroke maps only the
//   points after it anew).
// - After a shortcut, or an event that moved the keyboard (the program's
//   place changed), the rest wait for the next frame. The character the key
//   that moved it brought (the "3" of a digit that switched screens, the "y"
//   that answered a question) is that key's: no typing where the keyboard went.
// - An answer to a question looks at the answer keys and dialog presses that
//   follow it in the frame (with the characters, releases, modifiers and
//   repeats between them): a no among them wins over a yes, and all of them
//   are the answer's.
// - A key at the end of a full snapshot waits for the next frame with the
//   character it may bring (which decides what it does).

#include <algorithm>
#include <cstddef>

#include "platform/frame_input.h"

namespace inkloom {

// What an event says to the question the keyboard is at.
enum class Answer { None, Yes, No };

struct Stepped_Events {
    std::size_t taken = 0;         // the frame's events it took, from the first
    std::size_t press = NO_PRESS;  // the one of them its clicks act on
};

// A key of a character (a letter, a digit, a sign, the keypad's digits and
// signs, not its Enter): the window system sends the character it types
// right after it.
bool types_a_character(const Key_Event& e);

// The snapshot a step reads for the event at `index` of `in` (NO_PRESS: for
// no event): that key or character alone, or no event for a button's press
// (which it then holds, the pointer where it went down) and for an AltGr key.
// The window's close request goes with the frame's first step only; a
// snapshot with no button events (a scripted one) gives it its button
// fields too.
Frame_Input step_input(const Frame_Input& in, std::size_t index, bool first);

// How many of the snapshot's events the frame may step: all, but a key last
// in a full snapshot waits with the character it may bring.
std::size_t events_to_step(const Frame_Input& in);

// Steps the frame's events. Steps is the program's own:
//   place()            where the keyboard is (compared with ==)
//   run(one, index)    the program's key part for one event (index in `in`,
//                      NO_PRESS for none)
//   answer(in, index)  what that event answers to the question the keyboard
//                      is at (Answer::None when none is asked)
//   decline()          answers no to that question
//   ended()            the session ended: nothing more is stepped
template <class Steps>
Stepped_Events step_frame_events(const Frame_Input& in, Steps& steps) {
    Stepped_Events out;
    const std::size_t count = std::min(in.event_count, in.events.size());
    bool first = true;  // no step ran yet
    const std::size_t limit = events_to_step(in);
    std::size_t i = 0;
    std::size_t notches = 0;  // the notches at the head, all taken
    while (i < limit) {
        const Key_Event& e = in.events[i];
        if (e.is_button() && e.button_up) {
            out.taken = ++i;
            continue;
        }
        if (e.path_end > 0) break;
        if (e.is_wheel()) {
            if (i != notches) break;
            ++notches;
            out.taken = ++i;
            continue;
        }
        if (e.is_press() && notches > 0) break;
        const auto before = steps.place();
        // An answer: the answer keys and dialog presses after it, with the
        // characters, releases, modifiers and repeats between them, are its.
        std::size_t last = i;
        bool declined = false;
        if (const Answer first_answer = steps.answer(in, i); first_answer != Answer::None) {
            for (std::size_t j = i + 1; j < limit; ++j) {
                const Key_Event& next = in.events[j];
                const Answer a = steps.answer(in, j);
                if (a == Answer::None) {
                    if (next.is_text() || (next.is_button() && next.button_up) || is_modifier_key(next.key) ||
                        next.repeat) {
                        continue;
                    }
                    break;
                }
                last = j;
                declined = declined || a == Answer::No;
            }
            // A no answers as the first answer does when that is one.
            declined = declined && first_answer == Answer::Yes;
        }
        if (declined) {
            steps.run(step_input(in, NO_PRESS, first), NO_PRESS);
            steps.decline();
        } else {
            steps.run(step_input(in, i, first), i);
        }
        first = false;
        out.taken = last + 1;
        if (steps.ended()) return out;
        if (!declined && e.is_press()) {
            out.press = i;
            break;
        }
        if (!declined && e.shortcut()) break;
        if (!declined && steps.place() == before) {
            i = out.taken;
            continue;
        }
        const Key_Event& mover = in.events[last];
        if (types_a_character(mover) && out.taken < count && in.events[out.taken].is_text()) ++out.taken;
        break;
    }
    // A frame with no event (or releases only) runs the key part once all the same.
    if (first) steps.run(step_input(in, NO_PRESS, true), NO_PRESS);
    return out;
}

}  // namespace inkloom
