#include "platform/key_events.h"

#include <SDL2/SDL.h>

#include <array>
#include <bitset>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shared/utf8.h"

namespace inkloom {

namespace {

// One key or text event the watch saw, in order.
struct Key_Record {
    bool text = false;
    int key = KEY_NULL;  // a key that went down: raylib's code
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    std::string utf8;  // text: what was typed; empty for a shortcut's text
};

struct Key_Buffer {
    std::vector<Key_Record> records;
    // The key that went down last came with Control or Alt: the text that
    // follows it is that shortcut's.
    bool text_is_shortcuts = false;
    bool watching = false;
};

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

void watch_key_events() {
    Key_Buffer& b = buffer();
    if (b.watching) return;
    SDL_AddEventWatch(note_key_event, nullptr);
    b.watching = true;
}

// Runs inside the window system's event poll (which raylib runs), on the
// frame's thread, for every event, in the order the window system reports
// them: a key's text follows its key.
int note_key_event(void*, SDL_Event* event) {
    Key_Buffer& b = buffer();
    if (event->type == SDL_KEYDOWN) {
        const Uint16 mod = event->key.keysym.mod;
        Key_Record r{.key = key_of_scancode(event->key.keysym.scancode),
                     .ctrl = (mod & KMOD_CTRL) != 0,
                     .alt = (mod & KMOD_ALT) != 0,
                     .shift = (mod & KMOD_SHIFT) != 0};
        b.text_is_shortcuts = r.ctrl || r.alt;
        b.records.push_back(std::move(r));
    } else if (event->type == SDL_TEXTINPUT) {
        Key_Record r{.text = true};
        if (!b.text_is_shortcuts) r.utf8.assign(event->text.text, ::strnlen(event->text.text, sizeof event->text.text));
        b.records.push_back(std::move(r));
    }
    return 1;
}

namespace {

// How many events of the type are still in the window system's queue:
// seen by the watch, not yet read by raylib (a wait on a child program
// pumps events between raylib's polls). They belong to a later frame.
int still_queued(Uint32 type) {
    std::array<SDL_Event, 64> events{};
    const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_PEEKEVENT, type, type);
    return n > 0 ? n : 0;
}

}  // namespace

void take_key_events(Frame_Input& in) {
    Key_Buffer& b = buffer();
    in.keys_with_ctrl.reset();
    in.keys_with_alt.reset();
    in.keys_with_shift.reset();
    in.typed_count = 0;
    // The newest records raylib has not read yet stay for the next frame.
    int keys_later = still_queued(SDL_KEYDOWN);
    int texts_later = still_queued(SDL_TEXTINPUT);
    std::size_t end = b.records.size();
    while (end > 0 && (keys_later > 0 || texts_later > 0)) {
        int& later = b.records[end - 1].text ? texts_later : keys_later;
        if (later == 0) break;
        --later;
        --end;
    }
    std::vector<Key_Record> later_text;
    for (std::size_t i = 0; i < end; ++i) {
        const Key_Record& r = b.records[i];
        if (r.text) {
            std::array<std::int32_t, FRAME_TYPED_CAPACITY> chars{};
            std::size_t count = 0;
            for (std::size_t at = 0; at < r.utf8.size() && count < chars.size();) {
                chars[count++] = static_cast<std::int32_t>(decode_utf8(r.utf8, at).value_or(REPLACEMENT_CHARACTER));
            }
            if (!later_text.empty() || in.typed_count + count > in.typed.size()) {
                // The frame's characters are full: this text, and all text
                // after it, is typed in the next frame.
                later_text.push_back(r);
                continue;
            }
            for (std::size_t c = 0; c < count; ++c) in.typed[in.typed_count++] = chars[c];
            continue;
        }
        if (r.key == KEY_NULL || !Frame_Input::in_range(r.key)) continue;
        const auto k = static_cast<std::size_t>(r.key);
        if (r.ctrl) in.keys_with_ctrl.set(k);
        if (r.alt) in.keys_with_alt.set(k);
        if (r.shift) in.keys_with_shift.set(k);
    }
    b.records.erase(b.records.begin(), b.records.begin() + static_cast<std::ptrdiff_t>(end));
    b.records.insert(b.records.begin(), later_text.begin(), later_text.end());
}

}  // namespace inkloom
