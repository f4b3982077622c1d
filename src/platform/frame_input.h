#pragma once
// One frame's input, read from the window once at the start of the frame:
// the window as its poll left it (size, pointer, held keys and buttons) and
// the events since the last frame, in the order they came. Everything after
// that (the layout engine's pointer, keys, clicks, the text box, the
// editor's pen) reads this snapshot, and tests drive the frame through the
// window's own path with lists of events and no window.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "raylib.h"

namespace inkloom {

inline constexpr std::size_t FRAME_KEY_COUNT = 512;  // raylib key codes are below this
inline constexpr std::size_t FRAME_EVENT_CAPACITY = 64;
inline constexpr std::size_t FRAME_PATH_CAPACITY = 128;

// A modifier key itself (Control, Shift, Alt, Super, either side).
bool is_modifier_key(int key);

// No mouse button: the event is a key, a character or a wheel notch.
inline constexpr int NO_BUTTON = -1;

// What lay under a press or a wheel notch on the screen the user saw when it
// was made: the ids of the elements there (the layout engine's, or a
// program's own ids of its drawn controls), outermost first. A press acts on
// these and nothing else, however the screen changed before the frame that
// takes it; a notch before it moves only what lies inside the container the
// notch scrolled.
inline constexpr std::size_t UNDER_CAPACITY = 32;
struct Under_Point {
    std::array<std::uint64_t, UNDER_CAPACITY> ids{};
    std::uint8_t count = 0;
    // The ids from this place on lay beneath a layer that took the pointer
    // there (a dialog's backdrop): the press was not aimed at them while
    // that layer showed, and meets them only once it is gone.
    std::uint8_t beneath_from = UNDER_CAPACITY;

    // The id was under the point, on top (not beneath a layer that took it).
    bool holds(std::uint64_t id) const { return id != 0 && std::find(ids.begin(), ids.begin() + std::min(count, beneath_from), id) != ids.begin() + std::min(count, beneath_from); }
    // The id was under the point, on top or beneath such a layer.
    bool holds_beneath(std::uint64_t id) const {
        return id != 0 && std::find(ids.begin(), ids.begin() + count, id) != ids.begin() + count;
    }
    // Adds an id at the end (past the room, nothing: the outermost ones,
    // which come first, are kept); beneath: it lies under a layer that took
    // the pointer, as every id added after it.
    void add(std::uint64_t id, bool beneath = false) {
        if (count == ids.size()) return;
        if (beneath && beneath_from == UNDER_CAPACITY) beneath_from = count;
        ids[count++] = id;
    }
};

// One key, text, mouse-button or wheel event of the window system, in the
// order it came: a key that went down (or repeated while held) with the
// modifiers held at that moment, one typed character, a mouse button that
// went down or up where the pointer was, or one movement of the wheel
// (a notch, or what a smooth wheel reports at once) where the pointer was;
// with the points the pointer passed with a mouse button held before it
// (path_end), and, once read, what the screen showed then.
struct Input_Event {
    int key = KEY_NULL;     // the key (raylib's code); KEY_NULL for a typed character
    std::int32_t text = 0;  // the typed character (a Unicode code point); 0 for a key
    bool repeat = false;    // the system's repeat of a held key
    // The shortcut modifiers held with the key. Right Alt is AltGr: it types
    // (@ [ ] { } \ | ~ on many layouts) and is neither, and Control held with
    // it (how another platform sends AltGr) is no shortcut either.
    bool ctrl = false;
    bool alt = false;  // Left Alt
    bool shift = false;
    // Pressed with AltGr: the key only brings the character it types (the
    // "{" of AltGr+7 on a German layout), and acts as no key of its own.
    bool altgr = false;
    // The mouse button (MOUSE_BUTTON_LEFT, _RIGHT, _MIDDLE) that went down,
    // or up when button_up, at (x, y); NO_BUTTON for a key or a character.
    int button = NO_BUTTON;
    bool button_up = false;
    float x = 0.0f;
    float y = 0.0f;
    // The wheel's movement (positive: away from the user, and to the right),
    // Shift then held in `shift`; both 0 for any other event.
    float wheel_x = 0.0f;
    float wheel_y = 0.0f;
    // How many points of the frame's left_path came before this event: the
    // pointer's way up to a press or a release is left_path's points from
    // the event before it up to here.
    std::size_t path_end = 0;
    // The frame whose picture was on screen when the event was read (the
    // program's own count of frames): the window's event watch reads every
    // event with the picture on screen then, also those it reads just before
    // a swap, which were made while the picture before the new one showed
    // (read_events_before_swap); an event that came otherwise (a test's) is
    // read when a frame first takes it, with the picture drawn last
    // (read_events). A question takes only events read while it showed.
    bool read = false;
    std::uint64_t seen = 0;
    // For a press or a notch: what lay under it in that picture (placed:
    // found), as a notch read with the same picture before it left it.
    bool placed = false;
    Under_Point under;

    bool is_button() const { return button != NO_BUTTON; }
    bool is_press() const { return is_button() && !button_up; }
    bool is_wheel() const { return wheel_x != 0.0f || wheel_y != 0.0f; }
    bool is_text() const { return key == KEY_NULL && !is_button() && !is_wheel(); }
    bool is_key() const { return key != KEY_NULL; }
    // A key pressed with Control or Left Alt down, other than a modifier itself.
    bool shortcut() const { return is_key() && (ctrl || alt) && !is_modifier_key(key); }
};

// A typed character, and a key with the given modifiers, as events.
inline Input_Event text_event(std::int32_t code) { return Input_Event{.text = code}; }
inline Input_Event key_event(int key, bool ctrl = false, bool alt = false, bool shift = false, bool repeat = false,
                           bool altgr = false) {
    return Input_Event{.key = key, .repeat = repeat, .ctrl = ctrl, .alt = alt, .shift = shift, .altgr = altgr};
}
// A mouse button that went down (up) at (x, y), as an event.
inline Input_Event button_event(int button, bool up, float x, float y) {
    return Input_Event{.button = button, .button_up = up, .x = x, .y = y};
}
// The wheel moved by (dx, dy) with the pointer at (x, y), as an event.
inline Input_Event wheel_event(float dx, float dy, float x, float y, bool shift = false) {
    return Input_Event{.shift = shift, .x = x, .y = y, .wheel_x = dx, .wheel_y = dy};
}

struct Frame_Input {
    // The pointer's fields first, in the order the layout-engine bridge's
    // callers name them.
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    bool left_down = false;  // the left button is held
    float dt = 0.0f;         // duration of the last frame, seconds
    std::int32_t screen_w = 0;
    std::int32_t screen_h = 0;
    // The mouse buttons: down = held (the window's state when the poll
    // ended, until frame_buttons says how the events the frame took left
    // them); pressed and released = what those events did (frame_buttons
    // alone sets them: the press the frame clicks with, the releases).
    bool left_pressed = false;
    bool left_released = false;
    bool right_pressed = false;
    bool right_down = false;
    bool right_released = false;
    bool middle_pressed = false;
    bool middle_down = false;
    bool middle_released = false;
    // The keys held when the poll ended, and those held before it and up
    // when it ended (the window library's key state: held keys pan the
    // editor, Shift sizes its brush).
    std::bitset<FRAME_KEY_COUNT> keys_down;
    std::bitset<FRAME_KEY_COUNT> keys_released;
    // The frame's key presses, typed characters, mouse-button presses and
    // releases and wheel notches, in the order they came, each key with its
    // own modifiers. The frame acts on them in this order (a character goes
    // where the keyboard is at its place in the list, a press clicks what
    // lay under it) and may leave the ones after a given place to the next
    // frame (return_input_events), which then gets them first. A character
    // that a shortcut's key brought (the "2" of Alt+2) is not here.
    std::array<Input_Event, FRAME_EVENT_CAPACITY> events{};
    std::size_t event_count = 0;
    // The window system asked the window to close: close_requested when the
    // program was told to end (SIGTERM, SIGINT), close_asked when the user
    // asked (the window manager's close), which may ask about unsaved work first.
    bool close_requested = false;
    bool close_asked = false;
    // Where the pointer moved while a mouse button was held since the last
    // frame, in the order the window system reported it, split by the
    // frame's events: the points before an event are the first path_end of
    // them, and those after the last event came since. So each press and
    // release comes with the way the pointer went up to it, and a fast drag
    // keeps its corners, whatever frame its events fall in (the press and
    // release points are the events' own).
    std::array<Vector2, FRAME_PATH_CAPACITY> left_path{};
    std::size_t left_path_count = 0;
    // The press the frame's clicks act on, as the window read it (where it
    // went down, what lay under it): set with the button fields by
    // frame_buttons; no button when the frame clicks with none.
    Input_Event click;

    // Adds an event at the end; false (and nothing added) when the snapshot is full.
    bool add_event(const Input_Event& e) {
        if (event_count >= events.size()) return false;
        events[event_count++] = e;
        return true;
    }

    // The key went down in this frame (a repeat is no press).
    bool pressed(int key) const {
        return any_key(key, [](const Input_Event& e) { return !e.repeat; });
    }
    // The system repeated the held key in this frame.
    bool repeated(int key) const {
        return any_key(key, [](const Input_Event& e) { return e.repeat; });
    }
    bool held(int key) const { return in_range(key) && keys_down.test(static_cast<std::size_t>(key)); }
    bool released(int key) const { return in_range(key) && keys_released.test(static_cast<std::size_t>(key)); }
    // The key went down in this frame while Control (Left Alt) was down: a shortcut.
    bool ctrl_pressed(int key) const {
        return any_key(key, [](const Input_Event& e) { return !e.repeat && e.ctrl; });
    }
    bool alt_pressed(int key) const {
        return any_key(key, [](const Input_Event& e) { return !e.repeat && e.alt; });
    }
    // The key went down in this frame while Control and Shift were down.
    bool ctrl_shift_pressed(int key) const {
        return any_key(key, [](const Input_Event& e) { return !e.repeat && e.ctrl && e.shift; });
    }
    // The key went down or repeated with Control or Left Alt down: no typing.
    bool in_chord(int key) const {
        return any_key(key, [](const Input_Event& e) { return e.ctrl || e.alt; });
    }
    // How many key presses (repeats not counted) and typed characters the
    // first `count` events hold.
    std::size_t key_presses(std::size_t count) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < std::min(count, event_count); ++i) n += events[i].is_key() && !events[i].repeat;
        return n;
    }
    std::size_t characters(std::size_t count) const {
        std::size_t n = 0;
        for (std::size_t i = 0; i < std::min(count, event_count); ++i) n += events[i].is_text();
        return n;
    }
    // The place of the first press of a mouse button among the events;
    // event_count when there is none.
    std::size_t first_press() const {
        for (std::size_t i = 0; i < event_count; ++i) {
            if (events[i].is_press()) return i;
        }
        return event_count;
    }
    // The end of the wheel notches at the head of the events (before any
    // other event, and before the pointer moved with a button held):
    // what a frame takes of them (step_frame_events).
    std::size_t leading_wheel_end() const {
        std::size_t i = 0;
        while (i < std::min(event_count, events.size()) && events[i].is_wheel() && events[i].path_end == 0) ++i;
        return i;
    }
    // Keeps the first `taken` events and the path points that came before
    // the next one (all of them when every event is kept).
    void keep_events(std::size_t taken) {
        const std::size_t count = std::min(event_count, events.size());
        if (taken >= count) return;
        left_path_count = std::min(left_path_count, events[taken].path_end);
        event_count = taken;
    }
    // Shift held when the poll ended (what a click goes with).
    bool shift_held() const { return held(KEY_LEFT_SHIFT) || held(KEY_RIGHT_SHIFT); }
    Vector2 mouse() const { return Vector2{mouse_x, mouse_y}; }
    // Reads the events not read yet as made while the picture of frame
    // `latest` (the one drawn last) was on screen, and has `place(e, under)`
    // find what lay under each press and notch among them not placed yet in
    // the picture it was read with. What was placed once keeps it: a frame
    // that leaves events to the next one hands them on as they were made.
    template <class Place>
    void read_events(std::uint64_t latest, Place place) {
        for (std::size_t i = 0; i < std::min(event_count, events.size()); ++i) {
            Input_Event& e = events[i];
            if (!e.read) {
                e.read = true;
                e.seen = latest;
            }
            if (e.placed) continue;
            e.placed = true;
            e.under = Under_Point{};
            if (e.is_press() || e.is_wheel()) place(e, e.under);
        }
    }
    // The frame's left press lay on the element (also beneath a layer that
    // took the pointer there: the frame's clicks run only once such a layer
    // is gone).
    bool left_press_on(std::uint64_t id) const { return left_pressed && click.under.holds_beneath(id); }

    static bool in_range(int key) { return key >= 0 && static_cast<std::size_t>(key) < FRAME_KEY_COUNT; }

private:
    template <class Match>
    bool any_key(int key, Match match) const {
        if (key == KEY_NULL) return false;
        for (std::size_t i = 0; i < event_count; ++i) {
            if (events[i].key == key && match(events[i])) return true;
        }
        return false;
    }
};

// No press of the frame's events is clicked.
inline constexpr std::size_t NO_PRESS = static_cast<std::size_t>(-1);

// The snapshot as the frame's clicks, the editor and the drawing read it once
// the frame took its first `taken` events: a button was pressed when the
// press at `press` (one of them) is the one the frame clicks with (`click`),
// the pointer then where it went down; released when a release is among
// them; down as the last of them left it (as the first event it left says it
// was, else as the window holds it).
Frame_Input frame_buttons(const Frame_Input& in, std::size_t taken, std::size_t press);

// The snapshot of the open window's input for this frame (raylib).
Frame_Input read_frame_input();

// The layout-engine bridge names the snapshot inside its own namespace.
namespace gui {
using inkloom::Frame_Input;
}

}  // namespace inkloom
