#pragma once
// The frame's events, stepped one at a time in the order they came, for
// every program's frame: each program passes its own steps in, and the rules
// of where the frame's share of the events ends are written here once.
// Every event was read with the picture that was on screen then
// (Input_Event::seen), and what lay under a press or a notch there was
// recorded on it (Frame_Input::read_events): a step acts on that, never on
// where the pointer is found again later.
//
// - A key, a character: the program's step runs with a snapshot holding that
//   event alone. A key pressed with AltGr acts only through the character it
//   types: its step holds no event.
// - A press or release of a mouse button: the program's pointer step takes
//   it in its place (the open panel editor takes its strokes, tools and
//   sliders there). A press then runs a step holding no event and the press
//   as its click (the pointer where it went down, what lay under it); the
//   frame's clicks act on it after the layout. The rest of the events wait
//   for the next frame, laid out where the keyboard then is.
// - A wheel notch: taken (no step) at the head of the events, so the
//   frame's notches are applied, each at its own place, before its keys and
//   buttons (apply_notches); one after another event waits for the next
//   frame, where it comes first.
// - Any event but a release that came after the pointer moved with a
//   mouse button held waits for the next frame: this frame follows the
//   pointer's way up to it first.
// - After a shortcut, or an event that moved the keyboard (the program's
//   place changed), the rest wait for the next frame. The character the key
//   that moved it brought (the "3" of a digit that switched screens, the "y"
//   that answered a question) is that key's: no typing where the keyboard went.
// - The window's close request is a step of its own, before the events:
//   when it asks a question (or ends the session) the frame takes no event;
//   they come after the question, which takes none of them that were read
//   before it showed.
// - An answer to a question takes the answer keys and dialog presses that
//   follow it directly (each key with the character it brings, each press
//   with its release): a no among them wins over a yes, and all of them are
//   the answer's. Anything else (a character that came without a key of its
//   own, a repeat, another key) ends the answer and acts as it would in a
//   frame of its own.
// - A key at the end of a full snapshot waits for the next frame with the
//   character it may bring (which decides what it does).

#include <algorithm>
#include <cstddef>

#include "platform/frame_input.h"

namespace inkloom {

// What an event says to the question the keyboard is at.
enum class Answer { None, Yes, No };

// What a key says to a question that takes the keys: Enter (either) and Y
// yes, Escape and N no; nothing for a repeat, an AltGr key, a shortcut
// (Ctrl+N is no N), a character or a button.
Answer answer_key(const Input_Event& e);
// What the snapshot's keys answer: no when any of them says no, else yes
// when any says yes.
Answer keys_answer(const Frame_Input& in);

struct Stepped_Events {
    std::size_t taken = 0;         // the frame's events it took, from the first
    std::size_t press = NO_PRESS;  // the one of them its clicks act on
    // The close request asked a question (or ended the session): the
    // frame's events wait for the next frame.
    bool close_asked_first = false;
};

// A key of a character (a letter, a digit, a sign, the keypad's digits and
// signs, not its Enter): the window system sends the character it types
// right after it.
bool types_a_character(const Input_Event& e);

// The snapshot a step reads for the event at `index` of `in` (NO_PRESS: for
// no event): that key or character alone, or no event for a button's press
// (which it then holds as its click, the pointer where it went down) and for
// an AltGr key. The window's close request goes with the frame's first step
// only.
Frame_Input step_input(const Frame_Input& in, std::size_t index, bool first);

// How many of the snapshot's events the frame may step: all, but a key last
// in a full snapshot waits with the character it may bring.
std::size_t events_to_step(const Frame_Input& in);

// The end of the answer that the event at `first` starts: the last of the
// answer events that follow it directly, each key with the character it
// brings and each press with its release, modifier keys between them
// passing; declined when one of them is a no. `answer(j)` says what the
// event at j answers.
struct Answer_Span {
    std::size_t last = 0;
    bool declined = false;
};
template <class Answer_Of>
Answer_Span answer_span(const Frame_Input& in, std::size_t first, std::size_t limit, Answer_Of answer) {
    Answer_Span out{first, false};
    for (std::size_t j = first + 1; j < limit; ++j) {
        const Input_Event& next = in.events[j];
        const Input_Event& before = in.events[j - 1];
        const bool own_part = j - 1 == out.last && ((next.is_text() && types_a_character(before)) ||
                                                    (before.is_press() && next.button_up && next.button == before.button));
        if (own_part) {
            out.last = j;
            continue;
        }
        if (next.is_key() && is_modifier_key(next.key) && !next.repeat) continue;
        const Answer a = answer(j);
        if (a == Answer::None) break;
        out.last = j;
        out.declined = out.declined || a == Answer::No;
    }
    return out;
}

// Steps the frame's events. Steps is the program's own:
//   place()            where the keyboard is (compared with ==)
//   pointer(in, index) takes the press or release at `index` in its place
//   run(one, index)    the program's key part for one event (index in `in`,
//                      NO_PRESS for none: the close request, or a frame with
//                      no event)
//   answer(in, index)  what that event answers to the question the keyboard
//                      is at (Answer::None when none is asked)
//   decline()          answers no to that question
//   ended()            the session ended: nothing more is stepped
template <class Steps>
Stepped_Events step_frame_events(const Frame_Input& in, Steps& steps) {
    Stepped_Events out;
    const std::size_t count = std::min(in.event_count, in.events.size());
    bool first = true;  // no step ran yet
    // The close request first, in a step of its own: a question it asks is
    // on screen before the events answer it.
    if (in.close_asked) {
        const auto before = steps.place();
        steps.run(step_input(in, NO_PRESS, true), NO_PRESS);
        first = false;
        if (steps.ended()) return out;
        if (!(steps.place() == before)) {
            out.close_asked_first = true;
            return out;
        }
    }
    const std::size_t limit = events_to_step(in);
    const std::size_t notches = in.leading_wheel_end();  // taken whole, applied before the steps
    std::size_t i = 0;
    while (i < limit) {
        const Input_Event& e = in.events[i];
        if (e.is_button() && e.button_up) {
            steps.pointer(in, i);
            out.taken = ++i;
            if (steps.ended()) return out;
            continue;
        }
        if (e.is_wheel() && i < notches) {
            out.taken = ++i;
            continue;
        }
        if (e.is_wheel() || e.path_end > 0) break;
        if (e.is_press()) steps.pointer(in, i);
        const auto before = steps.place();
        // An answer takes the answer events that follow it directly.
        Answer_Span span{i, false};
        if (const Answer first_answer = steps.answer(in, i); first_answer != Answer::None) {
            span = answer_span(in, i, limit, [&](std::size_t j) { return steps.answer(in, j); });
            // A no answers as the first answer does when that is one.
            span.declined = span.declined && first_answer == Answer::Yes;
        }
        if (span.declined) {
            steps.run(step_input(in, NO_PRESS, first), NO_PRESS);
            steps.decline();
        } else {
            steps.run(step_input(in, i, first), i);
        }
        first = false;
        out.taken = span.last + 1;
        if (steps.ended()) return out;
        if (e.is_press() && !span.declined) out.press = i;
        if (!span.declined && !e.is_press() && !e.shortcut() && steps.place() == before) {
            i = out.taken;
            continue;
        }
        // The share ends here. The character a key that moved the keyboard
        // brought is that key's (a shortcut's never comes).
        if (!e.shortcut() && types_a_character(in.events[span.last]) && out.taken < count &&
            in.events[out.taken].is_text()) {
            ++out.taken;
        }
        break;
    }
    // A frame with no event (or releases only) runs the key part once all the same.
    if (first) steps.run(step_input(in, NO_PRESS, true), NO_PRESS);
    return out;
}

// The frame's notches (those at the head of its events, which it takes
// before any step), each in the order it came: `notch(e)` aims it in the
// picture it was read with, as the notches read with that picture before it
// moved what it showed, applies it, and says whether it moved anything; the
// presses and notches read with the same picture after one that did are
// then placed anew (`place(e, under)`), where the content then lies. The
// one notch rule of the three programs.
template <class Notch, class Place>
void apply_notches(Frame_Input& in, Notch notch, Place place) {
    const std::size_t count = std::min(in.event_count, in.events.size());
    for (std::size_t i = 0; i < in.leading_wheel_end(); ++i) {
        if (!notch(in.events[i])) continue;
        for (std::size_t j = i + 1; j < count; ++j) {
            Input_Event& e = in.events[j];
            if (e.seen != in.events[i].seen || !(e.is_press() || e.is_wheel())) continue;
            e.under = Under_Point{};
            place(e, e.under);
        }
    }
}

}  // namespace inkloom
