#pragma once
// One frame's input, read from the window once at the start of the frame.
// Everything after that (the layout engine's pointer, keys, clicks, the text
// box, the editor's pen) reads this snapshot, so tests drive the frame with
// scripted snapshots and no window.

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
    // program's own count of frames, see read_events); 0 while not read.
    // A question takes only events read after it showed.
    std::uint64_t seen = 0;
    // For a press or a notch: what lay under it in that picture.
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
    // Vertical wheel movement of a scripted snapshot (positive: away from
    // the user), at the pointer; the window's notches come as events, each
    // with its own place, and leave it 0.
    float wheel = 0.0f;
    float dt = 0.0f;         // duration of the last frame, seconds
    std::int32_t screen_w = 0;
    std::int32_t screen_h = 0;
    // Mouse buttons: pressed = went down in this frame, down = held,
    // released = went up in this frame.
    bool left_pressed = false;
    bool left_released = false;
    bool right_pressed = false;
    bool right_down = false;
    bool right_released = false;
    bool middle_pressed = false;
    bool middle_down = false;
    bool middle_released = false;
    float wheel_x = 0.0f;  // horizontal wheel movement of a scripted snapshot
    // The keys held when the poll ended, and those held before it and up
    // when it ended (the window library's key state: held keys pan the
    // editor, Shift sizes its brush).
    std::bitset<FRAME_KEY_COUNT> keys_down;
    std::bitset<FRAME_KEY_COUNT> keys_released;
    // The frame's key presses, typed characters and mouse-button presses and
    // releases, in the order they came, each key with its own modifiers. The
    // frame acts on them in this order (a character goes where the keyboard
    // is at its place in the list, a press clicks the layout the keyboard
    // had then) and may leave the ones after a given place to the next frame
    // (return_input_events), which then gets them first. A character that a
    // shortcut's key brought (the "2" of Alt+2) is not here. The button
    // fields above then say what the events the frame took did
    // (frame_buttons); a snapshot with no button events (a scripted one) is
    // read by its button fields alone.
    std::array<Input_Event, FRAME_EVENT_CAPACITY> events{};
    std::size_t event_count = 0;
    // The window system asked the window to close: close_requested when the
    // program was told to end (SIGTERM, SIGINT), close_asked when the user
    // asked (the window manager's close), which may ask about unsaved work first.
    bool close_requested = false;
    bool close_asked = false;
    // Where the pointer moved while a mouse button was held since the last
    // frame (a scripted snapshot's: the left button), in the order the window system reported it, split by the
    // frame's events: the points before an event are the first path_end of
    // them, and those after the last event came since. So each press and
    // release comes with the way the pointer went up to it, and a fast drag
    // keeps its corners, whatever frame its events fall in (the press and
    // release points are the events' own). A snapshot with no button events
    // (a scripted one) holds the press point first when the button went
    // down and the release point last when it came up. Empty when the
    // pointer did not move with the button held: readers then take the
    // mouse position.
    std::array<Vector2, FRAME_PATH_CAPACITY> left_path{};
    std::size_t left_path_count = 0;
    // Read from the window system's events (take_input_events): the events
    // and the path say all the buttons did. A scripted snapshot is read by
    // its button fields where it holds no button events.
    bool window_events = false;
    // What lay under the press the frame clicks with (frame_buttons), or,
    // in a scripted snapshot without button events, under its left press
    // (read_events); pointer_read says it was found.
    Under_Point pointer_under;
    bool pointer_read = false;

    // Adds an event at the end; false (and nothing added) when the snapshot is full.
    bool add_event(const Input_Event& e) {
        if (event_count >= events.size()) return false;
        events[event_count++] = e;
        return true;
    }
    // The same snapshot holding only its event at `index` (no event when
    // past the end): what a frame's key handling reads for that one event.
    Frame_Input with_only_event(std::size_t index) const {
        Frame_Input one = *this;
        one.event_count = 0;
        if (index < event_count) one.add_event(events[index]);
        return one;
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
    // The events hold a mouse button's press or release.
    bool has_button_events() const {
        return std::any_of(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(std::min(event_count, events.size())),
                           [](const Input_Event& e) { return e.is_button(); });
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
    // what a frame takes of them (step_frame_events), and their movement,
    // each notch counted.
    std::size_t leading_wheel_end() const {
        std::size_t i = 0;
        while (i < std::min(event_count, events.size()) && events[i].is_wheel() && events[i].path_end == 0) ++i;
        return i;
    }
    Vector2 leading_wheel() const {
        Vector2 sum{0.0f, 0.0f};
        for (std::size_t i = 0; i < leading_wheel_end(); ++i) {
            sum.x += events[i].wheel_x;
            sum.y += events[i].wheel_y;
        }
        return sum;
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
    // Where the left button went down in this frame: its first press event,
    // else (a scripted snapshot) the path's first point, else the mouse position.
    Vector2 left_press_point() const {
        for (std::size_t i = 0; i < std::min(event_count, events.size()); ++i) {
            if (events[i].is_press() && events[i].button == MOUSE_BUTTON_LEFT) return Vector2{events[i].x, events[i].y};
        }
        return left_path_count > 0 ? left_path[0] : mouse();
    }

    // Marks the events not read yet as read while the frame `shown` was on
    // screen, and has `under_of(point, ids)` record what lay there under each
    // press and notch among them (and under a scripted snapshot's left
    // press). What was read once keeps what it recorded: a frame that leaves
    // events to the next one hands them on as they were made.
    template <class Under_Of>
    void read_events(std::uint64_t shown, Under_Of under_of) {
        for (std::size_t i = 0; i < std::min(event_count, events.size()); ++i) {
            Input_Event& e = events[i];
            if (e.seen != 0) continue;
            e.seen = shown;
            e.under = Under_Point{};
            if (e.is_press() || e.is_wheel()) under_of(Vector2{e.x, e.y}, e.under);
        }
        // A scripted press lasts one frame: it is found anew each time.
        if (left_pressed && !has_button_events()) {
            pointer_under = Under_Point{};
            under_of(left_press_point(), pointer_under);
            pointer_read = true;
        }
    }
    // The frame's left press lay on the element (its event's ids, or a
    // scripted snapshot's), also beneath a layer that took the pointer
    // there: the frame's clicks run only once such a layer is gone.
    bool left_press_on(std::uint64_t id) const { return left_pressed && pointer_under.holds_beneath(id); }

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
// press at `press` (one of them) is the one the frame clicks with, the
// pointer then where it went down; released when a release is among them;
// down as the last of them left it (as the first event it left says it was,
// else as the window holds it). A snapshot with no button events is returned
// as it is.
Frame_Input frame_buttons(const Frame_Input& in, std::size_t taken, std::size_t press);

// The snapshot of the open window's input for this frame (raylib).
Frame_Input read_frame_input();

// The layout-engine bridge names the snapshot inside its own namespace.
namespace gui {
using inkloom::Frame_Input;
}

}  // namespace inkloom
