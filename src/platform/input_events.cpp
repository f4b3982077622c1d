#include "platform/input_events.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "shared/utf8.h"

namespace inkloom {

namespace {

// An event, or a point the pointer passed with a mouse button held.
struct Queued {
    Input_Event event;
    bool motion = false;
};

struct Key_Buffer {
    std::deque<Queued> events;
    // The last event was a key pressed as a shortcut: the text right after
    // it is that key's (the window system types the "2" of Alt+2).
    bool text_is_shortcuts = false;
    bool watching = false;
    // The frame whose picture is on screen: what every event read now keeps.
    std::uint64_t shown = 0;
};

// Keeps an event (or a point of the pointer's way) read now.
void push_read(Key_Buffer& b, Queued q) {
    q.event.read = true;
    q.event.seen = b.shown;
    b.events.push_back(q);
}

Key_Buffer& buffer() {
    static Key_Buffer b;
    return b;
}

// The window system's key numbers (USB usage order) from Return to Slash,
// and from Print Screen to the keypad's Enter.
constexpr std::array<int, 17> RETURN_TO_SLASH{
    KEY_ENTER, KEY_ESCAPE,       KEY_BACKSPACE,     KEY_TAB,       KEY_SPACE,     KEY_MINUS,
    KEY_EQUAL, KEY_LEFT_BRACKET, KEY_RIGHT_BRACKET, KEY_BACKSLASH, KEY_NULL,      KEY_SEMICOLON,
    KEY_APOSTROPHE, KEY_GRAVE,   KEY_COMMA,         KEY_PERIOD,    KEY_SLASH};
constexpr std::array<int, 19> PRINT_TO_KEYPAD_ENTER{
    KEY_PRINT_SCREEN, KEY_SCROLL_LOCK, KEY_PAUSE,     KEY_INSERT,      KEY_HOME,      KEY_PAGE_UP, KEY_DELETE,
    KEY_END,          KEY_PAGE_DOWN,   KEY_RIGHT,     KEY_LEFT,        KEY_DOWN,      KEY_UP,      KEY_NUM_LOCK,
    KEY_KP_DIVIDE,    KEY_KP_MULTIPLY, KEY_KP_SUBTRACT, KEY_KP_ADD,    KEY_KP_ENTER};
constexpr std::array<int, 8> MODIFIER_KEYS{KEY_LEFT_CONTROL,  KEY_LEFT_SHIFT,  KEY_LEFT_ALT,  KEY_LEFT_SUPER,
                                           KEY_RIGHT_CONTROL, KEY_RIGHT_SHIFT, KEY_RIGHT_ALT, KEY_RIGHT_SUPER};

}  // namespace

int key_of_scancode(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return KEY_A + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return KEY_ONE + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return KEY_ZERO;
    if (scancode >= SDL_SCANCODE_RETURN && scancode <= SDL_SCANCODE_SLASH) {
        return RETURN_TO_SLASH[static_cast<std::size_t>(scancode - SDL_SCANCODE_RETURN)];
    }
    if (scancode == SDL_SCANCODE_CAPSLOCK) return KEY_CAPS_LOCK;
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return KEY_F1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_PRINTSCREEN && scancode <= SDL_SCANCODE_KP_ENTER) {
        return PRINT_TO_KEYPAD_ENTER[static_cast<std::size_t>(scancode - SDL_SCANCODE_PRINTSCREEN)];
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return KEY_KP_1 + (scancode - SDL_SCANCODE_KP_1);
    if (scancode == SDL_SCANCODE_KP_0) return KEY_KP_0;
    if (scancode == SDL_SCANCODE_KP_PERIOD) return KEY_KP_DECIMAL;
    if (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) {
        return MODIFIER_KEYS[static_cast<std::size_t>(scancode - SDL_SCANCODE_LCTRL)];
    }
    return KEY_NULL;
}

namespace {

// The raylib key of an ASCII sign that has a key of its own; KEY_NULL for
// any other character.
int key_of_sign(int c) {
    switch (c) {
        case '\'': return KEY_APOSTROPHE;
        case ',': return KEY_COMMA;
        case '-': return KEY_MINUS;
        case '.': return KEY_PERIOD;
        case '/': return KEY_SLASH;
        case ';': return KEY_SEMICOLON;
        case '=': return KEY_EQUAL;
        case '[': return KEY_LEFT_BRACKET;
        case '\\': return KEY_BACKSLASH;
        case ']': return KEY_RIGHT_BRACKET;
        case '`': return KEY_GRAVE;
        default: return KEY_NULL;
    }
}

}  // namespace

int key_of_keycode(int scancode, int keycode) {
    const bool number_row = scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
    if (number_row) return key_of_scancode(scancode);
    if (keycode >= SDLK_a && keycode <= SDLK_z) return KEY_A + (keycode - SDLK_a);
    const bool letter_place = scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
    if (letter_place && key_of_sign(keycode) != KEY_NULL) return key_of_sign(keycode);
    return key_of_scancode(scancode);
}

void read_events_before_swap(std::uint64_t frame) {
    Key_Buffer& b = buffer();
    if (b.watching) SDL_PumpEvents();
    b.shown = frame;
}

void watch_input_events() {
    Key_Buffer& b = buffer();
    if (b.watching) return;
    SDL_AddEventWatch(note_input_event, nullptr);
    b.watching = true;
}

// Runs inside the window system's event poll (which raylib runs), on the
// frame's thread, for every event, in the order the window system reports
// them: a key's text comes right after its key.
int note_input_event(void*, SDL_Event* event) {
    Key_Buffer& b = buffer();
    if (event->type == SDL_KEYDOWN) {
        const Uint16 mod = event->key.keysym.mod;
        // Right Alt is AltGr (the mode key, on some layouts): what it
        // composes is typing, also with Control held, which is how another
        // platform sends AltGr.
        const bool altgr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
        // Letters follow the user's layout (what the key types, as its
        // label shows); the other keys are known by their place.
        const int key = key_of_keycode(event->key.keysym.scancode, event->key.keysym.sym);
        const Input_Event e = key_event(key, (mod & KMOD_CTRL) != 0 && !altgr, (mod & KMOD_LALT) != 0 && !altgr,
                                      (mod & KMOD_SHIFT) != 0, event->key.repeat != 0, altgr);
        b.text_is_shortcuts = e.ctrl || e.alt;
        if (e.key != KEY_NULL) push_read(b, {e});
    } else if (event->type == SDL_KEYUP) {
        b.text_is_shortcuts = false;
    } else if (event->type == SDL_MOUSEBUTTONDOWN || event->type == SDL_MOUSEBUTTONUP) {
        const int button = event->button.button == SDL_BUTTON_LEFT     ? MOUSE_BUTTON_LEFT
                           : event->button.button == SDL_BUTTON_RIGHT  ? MOUSE_BUTTON_RIGHT
                           : event->button.button == SDL_BUTTON_MIDDLE ? MOUSE_BUTTON_MIDDLE
                                                                       : NO_BUTTON;
        if (button != NO_BUTTON) {
            push_read(b, {button_event(button, event->type == SDL_MOUSEBUTTONUP, static_cast<float>(event->button.x),
                                       static_cast<float>(event->button.y))});
        }
    } else if (event->type == SDL_MOUSEMOTION) {
        // The way of a drag of any button: a stroke's, a slider's, a pan's.
        if ((event->motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_RMASK)) != 0) {
            Queued point{.motion = true};
            point.event.x = static_cast<float>(event->motion.x);
            point.event.y = static_cast<float>(event->motion.y);
            push_read(b, point);
        }
    } else if (event->type == SDL_MOUSEWHEEL) {
        // Each movement is an event of its own, so a frame counts every notch
        // in its place; Shift as the keyboard held it then.
        const float flip = event->wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        const Input_Event e = wheel_event(flip * static_cast<float>(event->wheel.x), flip * static_cast<float>(event->wheel.y),
                                        static_cast<float>(event->wheel.mouseX), static_cast<float>(event->wheel.mouseY),
                                        (SDL_GetModState() & KMOD_SHIFT) != 0);
        if (e.is_wheel()) push_read(b, {e});
    } else if (event->type == SDL_TEXTINPUT) {
        const bool shortcuts = std::exchange(b.text_is_shortcuts, false);
        if (shortcuts) return 1;
        const std::string_view utf8(event->text.text, ::strnlen(event->text.text, sizeof event->text.text));
        for (std::size_t at = 0; at < utf8.size();) {
            push_read(b, {text_event(static_cast<std::int32_t>(decode_utf8(utf8, at).value_or(REPLACEMENT_CHARACTER)))});
        }
    }
    return 1;
}

void take_input_events(Frame_Input& in) {
    Key_Buffer& b = buffer();
    in.event_count = 0;
    in.left_path_count = 0;
    // In order until the events or the path are full: what does not fit
    // waits, with the points before it.
    while (!b.events.empty()) {
        Queued& q = b.events.front();
        if (q.motion) {
            if (in.left_path_count >= in.left_path.size()) break;
            in.left_path[in.left_path_count++] = Vector2{q.event.x, q.event.y};
        } else {
            q.event.path_end = in.left_path_count;
            if (!in.add_event(q.event)) break;
        }
        b.events.pop_front();
    }
}

void return_input_events(const Frame_Input& in, std::size_t from) {
    Key_Buffer& b = buffer();
    const std::size_t count = std::min(in.event_count, in.events.size());
    if (from >= count) return;
    // The returned events with the points between them and after the last
    // one, back at the front in order (the frame kept the points before the
    // first of them).
    std::vector<Queued> back;
    std::size_t point = std::min(in.left_path_count, in.events[from].path_end);
    const auto points_up_to = [&](std::size_t end) {
        for (; point < std::min(end, in.left_path_count); ++point) {
            Queued q{.motion = true};
            q.event.x = in.left_path[point].x;
            q.event.y = in.left_path[point].y;
            back.push_back(q);
        }
    };
    for (std::size_t i = from; i < count; ++i) {
        points_up_to(in.events[i].path_end);
        back.push_back({in.events[i]});
    }
    points_up_to(in.left_path_count);
    for (auto it = back.rbegin(); it != back.rend(); ++it) b.events.push_front(*it);
}

}  // namespace inkloom
