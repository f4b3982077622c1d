// The frame's event stepper, with steps of the test's own: where a frame's
// share of its events ends (a press, a key that moved the keyboard, a
// shortcut, a key at the end of a full snapshot), which character goes with
// the key that moved the keyboard, where wheel notches go, what an AltGr
// key's step holds, how an answer's yes gives way to a no among the answer
// keys and dialog presses that follow it directly, the close request's own
// step; and the button
// state the frame's clicks read.

#include "platform/event_stepper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inkloom {
namespace {

// Tab and the keypad's Enter move the keyboard; the answer keys answer
// while `asks`, and so do presses on the dialog's buttons: at x 100 (no) and
// 200 (yes). The close request asks when close_asks.
constexpr float NO_BUTTON_X = 100.0f;
constexpr float YES_BUTTON_X = 200.0f;

struct Test_Steps {
    int place_ = 0;
    bool asks = false;
    bool close_asks = false;
    std::string log;  // what each step held: k<key> t<char> p(ress) -(nothing) c(lose request); d: declined
    std::string pointer_log;  // the presses (P) and releases (R) the pointer step took, in order

    int place() const { return place_; }
    bool ended() const { return false; }
    void pointer(const Frame_Input& in, std::size_t index) {
        pointer_log += in.events[index].button_up ? "R" : "P";
    }
    void run(const Frame_Input& one, std::size_t) {
        if (one.close_asked) {
            log += "c ";
            if (close_asks) ++place_;
            return;
        }
        if (one.event_count == 0) {
            log += one.left_pressed ? "p " : "- ";
            return;
        }
        const Input_Event& e = one.events[0];
        log += e.is_text() ? "t" + std::string(1, static_cast<char>(e.text)) + " " : "k" + std::to_string(e.key) + " ";
        if (e.key == KEY_TAB || e.key == KEY_KP_ENTER || (asks && (e.key == KEY_Y || e.key == KEY_N))) ++place_;
        if (e.key == KEY_Y || e.key == KEY_N) asks = false;
    }
    Answer answer(const Frame_Input& in, std::size_t index) const {
        if (!asks) return Answer::None;
        const Input_Event& e = in.events[index];
        if (e.is_press()) return e.x == NO_BUTTON_X ? Answer::No : e.x == YES_BUTTON_X ? Answer::Yes : Answer::None;
        return answer_key(e);
    }
    void decline() {
        asks = false;
        ++place_;
        log += "d ";
    }
};

Input_Event letter_key(char c) { return key_event(KEY_A + (c - 'a')); }
Input_Event press_at(float x) { return button_event(MOUSE_BUTTON_LEFT, false, x, 5.0f); }
Input_Event release_at(float x) { return button_event(MOUSE_BUTTON_LEFT, true, x, 5.0f); }
Input_Event notch() { return wheel_event(0.0f, -1.0f, 1.0f, 5.0f); }
// The event after the pointer moved with the left button held in the frame.
Input_Event after_moves(Input_Event e) {
    e.path_end = 2;
    return e;
}

TEST(Event_Stepper, WhereTheFramesShareEnds) {
    struct Case {
        const char* what;
        std::vector<Input_Event> events;
        bool asks;
        std::size_t taken;
        std::size_t press;
        std::string log;
    };
    const Case cases[] = {
        {"no event: one step", {}, false, 0, NO_PRESS, "- "},
        {"a release only: taken, one step", {release_at(1)}, false, 1, NO_PRESS, "- "},
        {"letters then a press: the rest waits",
         {text_event('a'), press_at(1), release_at(1), text_event('b')}, false, 2, 1, "ta p "},
        {"Tab before a press: the press waits", {key_event(KEY_TAB), press_at(1), text_event('b')}, false, 1, NO_PRESS,
         "k258 "},
        {"a shortcut ends the share", {text_event('a'), key_event(KEY_V, true), text_event('b')}, false, 2, NO_PRESS,
         "ta k86 "},
        {"AltGr: its step holds no event, its character types",
         {key_event(KEY_Q, false, false, false, false, true), text_event('@')}, false, 2, NO_PRESS, "- t@ "},
        {"the keypad's Enter that moved brings no character",
         {key_event(KEY_KP_ENTER), text_event('x')}, false, 1, NO_PRESS, "k335 "},
        {"a letter key that answered: its character is its own",
         {letter_key('y'), text_event('y'), text_event('x')}, true, 2, NO_PRESS, "k89 "},
        {"y n: the no wins, both are the answer's",
         {letter_key('y'), text_event('y'), letter_key('n'), text_event('n'), text_event('b')}, true, 4, NO_PRESS,
         "- d "},
        {"y, a letter, n: the answer ends at the letter",
         {letter_key('y'), text_event('y'), letter_key('b'), letter_key('n')}, true, 2, NO_PRESS, "k89 "},
        {"n y: the no answers", {letter_key('n'), letter_key('y')}, true, 2, NO_PRESS, "k78 "},
        // An answer takes the answer keys and dialog presses that follow it
        // directly; whatever else comes acts in its own place.
        {"n, a character without a key of its own, y: the answer ends before it",
         {letter_key('n'), text_event('n'), text_event(0xE9), letter_key('y'), text_event('y')}, true, 2, NO_PRESS,
         "k78 "},
        {"y, a repeat of y, n: the answer ends before the repeat",
         {letter_key('y'), text_event('y'), key_event(KEY_Y, false, false, false, true), text_event('y'),
          letter_key('n')},
         true, 2, NO_PRESS, "k89 "},
        {"y, a release, n: the answer ends before the release",
         {letter_key('y'), release_at(1), letter_key('n')}, true, 1, NO_PRESS, "k89 "},
        {"the Cancel button, its release, y: all of it the answer's",
         {press_at(NO_BUTTON_X), release_at(NO_BUTTON_X), letter_key('y'), text_event('y'), text_event('b')}, true, 4,
         0, "p "},
        {"Enter, Shift, Escape: the no wins across the modifier",
         {key_event(KEY_ENTER), key_event(KEY_LEFT_SHIFT), key_event(KEY_ESCAPE), text_event('b')}, true, 3, NO_PRESS,
         "- d "},
        {"y then the Cancel button: the no wins", {letter_key('y'), press_at(NO_BUTTON_X), release_at(NO_BUTTON_X)},
         true, 3, NO_PRESS, "- d "},
        {"Ctrl+N is no answer: a shortcut", {key_event(KEY_N, true), letter_key('y')}, true, 1, NO_PRESS, "k78 "},
        {"notches first: taken before the keys", {notch(), notch(), key_event(KEY_ZERO)}, false, 3, NO_PRESS,
         "k48 "},
        {"a notch after a release waits", {release_at(1), notch()}, false, 1, NO_PRESS, "- "},
        {"a notch after a key waits", {key_event(KEY_ZERO), notch(), key_event(KEY_ONE)}, false, 1, NO_PRESS,
         "k48 "},
        {"a press after notches: taken with them, it clicks what they scrolled",
         {notch(), notch(), notch(), press_at(1)}, false, 4, 3, "p "},
        {"a press, then notches: they wait", {press_at(1), notch(), release_at(1)}, false, 1, 0, "p "},
        {"a key after the held pointer moved waits: the way up to it first",
         {release_at(1), after_moves(key_event(KEY_ZERO))}, false, 1, NO_PRESS, "- "},
        {"a notch after the held pointer moved waits", {after_moves(notch())}, false, 0, NO_PRESS, "- "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame_Input in;
        for (const Input_Event& e : c.events) in.add_event(e);
        Test_Steps steps;
        steps.asks = c.asks;
        const Stepped_Events out = step_frame_events(in, steps);
        EXPECT_EQ(out.taken, c.taken);
        EXPECT_EQ(out.press, c.press);
        EXPECT_EQ(steps.log, c.log);
    }
}

// The pointer step takes each press and release the frame takes, in its
// place among the keys: a release the frame takes, the press it ends at, and
// none of those it leaves to the next frame.
TEST(Event_Stepper, ThePointerStepTakesPressesAndReleasesInTheirPlace) {
    const struct {
        const char* what;
        std::vector<Input_Event> events;
        std::string pointer_log;
        std::string log;
    } cases[] = {
        {"a release, a key, a press, its release", {release_at(1), letter_key('a'), press_at(1), release_at(1)}, "RP",
         "k65 p "},
        {"a key that moved the keyboard, a press", {key_event(KEY_TAB), press_at(1)}, "", "k258 "},
        {"notches, a press", {notch(), notch(), press_at(1)}, "P", "p "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Frame_Input in;
        for (const Input_Event& e : c.events) in.add_event(e);
        Test_Steps steps;
        step_frame_events(in, steps);
        EXPECT_EQ(steps.pointer_log, c.pointer_log);
        EXPECT_EQ(steps.log, c.log);
    }
}

// A key last in a full snapshot waits with the character it may bring; a
// character last is taken.
TEST(Event_Stepper, AKeyLastInAFullSnapshotWaits) {
    Frame_Input in;
    while (in.add_event(text_event('a'))) {
    }
    Test_Steps steps;
    EXPECT_EQ(step_frame_events(in, steps).taken, FRAME_EVENT_CAPACITY);
    in.events[FRAME_EVENT_CAPACITY - 1] = key_event(KEY_ONE);
    EXPECT_EQ(step_frame_events(in, steps).taken, FRAME_EVENT_CAPACITY - 1);
}

// The close request is a step of its own before the events: when it asks,
// every event waits for the next frame, where its question shows; when it
// does not, the events follow it in this frame, without the request.
TEST(Event_Stepper, TheCloseRequestIsAStepOfItsOwnFirst) {
    Frame_Input in;
    in.close_asked = true;
    in.add_event(letter_key('n'));
    in.add_event(text_event('n'));
    in.add_event(press_at(NO_BUTTON_X));
    for (const bool asks : {true, false}) {
        SCOPED_TRACE(asks ? "it asks" : "it does not ask");
        Test_Steps steps;
        steps.close_asks = asks;
        const Stepped_Events out = step_frame_events(in, steps);
        EXPECT_EQ(out.close_asked_first, asks);
        EXPECT_EQ(out.taken, asks ? 0u : 3u);
        EXPECT_EQ(out.press, asks ? NO_PRESS : 2u);
        EXPECT_EQ(steps.log, asks ? "c " : "c k78 tn p ");
    }
    EXPECT_TRUE(step_input(in, NO_PRESS, true).close_asked);
    EXPECT_FALSE(step_input(in, 0, false).close_asked);
}

// The clicks read the press the frame took, where it went down; the held
// state follows the events taken, or the first one left.
TEST(Event_Stepper, TheFramesButtonsFollowTheEventsTaken) {
    Frame_Input in;
    in.mouse_x = 90.0f;
    in.left_down = false;  // as the window holds it once all came
    in.add_event(text_event('a'));
    in.add_event(press_at(10.0f));
    in.add_event(release_at(12.0f));

    const Frame_Input before = frame_buttons(in, 1, NO_PRESS);
    EXPECT_FALSE(before.left_pressed);
    EXPECT_FALSE(before.left_down);
    EXPECT_EQ(before.mouse_x, 90.0f);

    const Frame_Input pressed = frame_buttons(in, 2, 1);
    EXPECT_TRUE(pressed.left_pressed);
    EXPECT_TRUE(pressed.left_down);
    EXPECT_FALSE(pressed.left_released);
    EXPECT_EQ(pressed.mouse_x, 10.0f);

    const Frame_Input released = frame_buttons(in, 3, NO_PRESS);
    EXPECT_FALSE(released.left_pressed);
    EXPECT_FALSE(released.left_down);
    EXPECT_TRUE(released.left_released);

    // Held from an earlier frame: a release to come says so.
    Frame_Input held;
    held.add_event(text_event('a'));
    held.add_event(release_at(3.0f));
    EXPECT_TRUE(frame_buttons(held, 1, NO_PRESS).left_down);

    // The button fields are the events' alone: set without a press among
    // them, they say nothing.
    Frame_Input fields;
    fields.left_pressed = true;
    fields.right_released = true;
    fields.add_event(text_event('a'));
    const Frame_Input read = frame_buttons(fields, 1, NO_PRESS);
    EXPECT_FALSE(read.left_pressed);
    EXPECT_FALSE(read.right_released);
    EXPECT_EQ(read.click.button, NO_BUTTON);
}

TEST(Event_Stepper, KeysOfCharacters) {
    EXPECT_TRUE(types_a_character(key_event(KEY_A)));
    EXPECT_TRUE(types_a_character(key_event(KEY_KP_5)));
    EXPECT_TRUE(types_a_character(key_event(KEY_KP_EQUAL)));
    EXPECT_FALSE(types_a_character(key_event(KEY_KP_ENTER)));
    EXPECT_FALSE(types_a_character(key_event(KEY_ENTER)));
    EXPECT_FALSE(types_a_character(text_event('a')));
    EXPECT_FALSE(types_a_character(press_at(1)));
}

}  // namespace
}  // namespace inkloom

namespace inkloom {
namespace {

// Reading a snapshot's events marks the ones not read from the window with
// the picture drawn last, keeps the picture of those the window read, and
// records what lay under each press and notch in its own picture, once:
// what a frame leaves to the next keeps what it recorded. The frame's
// buttons carry the press's ids.
TEST(Frame_Input_Reading, EachPressAndNotchKeepsWhatLayUnderItWhenItWasRead) {
    Frame_Input in;
    in.add_event(letter_key('a'));
    in.add_event(press_at(10));
    in.add_event(notch());
    int asked = 0;
    in.read_events(4, [&](const Input_Event& e, Under_Point& under) {
        ++asked;
        EXPECT_EQ(e.seen, 4u);
        under.add(static_cast<std::uint64_t>(e.x) + 100);
    });
    EXPECT_EQ(asked, 2) << "the press and the notch, not the key";
    for (std::size_t i = 0; i < in.event_count; ++i) EXPECT_EQ(in.events[i].seen, 4u) << i;
    EXPECT_TRUE(in.events[1].under.holds(110));
    in.add_event(press_at(20));
    in.read_events(5, [&](const Input_Event& e, Under_Point& under) {
        ++asked;
        under.add(static_cast<std::uint64_t>(e.x) + 200);
    });
    EXPECT_EQ(asked, 3) << "only the new press";
    EXPECT_EQ(in.events[1].seen, 4u);
    EXPECT_TRUE(in.events[1].under.holds(110));
    EXPECT_FALSE(in.events[1].under.holds(210));
    EXPECT_EQ(in.events[3].seen, 5u);
    EXPECT_TRUE(in.events[3].under.holds(220));

    const Frame_Input clicks = frame_buttons(in, 2, 1);
    EXPECT_TRUE(clicks.left_press_on(110));
    EXPECT_FALSE(clicks.left_press_on(220));
    EXPECT_FALSE(frame_buttons(in, 1, NO_PRESS).left_press_on(110));

    // A press the window read keeps the picture it was read with (one
    // before the frame's latest, when read just before a swap).
    Frame_Input window;
    Input_Event read_before = press_at(30);
    read_before.read = true;
    read_before.seen = 6;
    window.add_event(read_before);
    window.read_events(7, [&](const Input_Event& e, Under_Point& under) { under.add(e.seen); });
    EXPECT_EQ(window.events[0].seen, 6u);
    EXPECT_TRUE(window.events[0].under.holds(6));
}

// What lay beneath a layer that took the pointer is no aim of the press
// while that layer shows (holds), and is met once it is gone (the frame's
// clicks, left_press_on). Past its room a point keeps its outermost ids.
TEST(Frame_Input_Reading, WhatLayBeneathALayerThatTookThePointer) {
    Under_Point under;
    under.add(1);
    under.add(2, true);
    under.add(3);
    EXPECT_TRUE(under.holds(1));
    EXPECT_FALSE(under.holds(2));
    EXPECT_FALSE(under.holds(3)) << "after the first beneath, all are beneath";
    EXPECT_TRUE(under.holds_beneath(3));
    EXPECT_FALSE(under.holds(0));

    Under_Point full;
    for (std::uint64_t id = 1; id <= UNDER_CAPACITY + 5; ++id) full.add(id);
    EXPECT_EQ(full.count, UNDER_CAPACITY);
    EXPECT_TRUE(full.holds(1));
    EXPECT_FALSE(full.holds(UNDER_CAPACITY + 1));
}

}  // namespace
}  // namespace inkloom
