// The window system's key events as the frame's snapshot takes them: each
// key keeps the modifiers of its own event, whatever else the poll held,
// and the text a key brings while Control or Alt is down (the "2" of Alt+2)
// is no typing. Events are fed to the watch as the window system reports
// them, in order.

#include "platform/key_events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace inkloom {
namespace {

// One reported event: a key down (scancode, modifiers) or text.
struct Event {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    const char* text = nullptr;
    bool repeat = false;
};

Event down(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) { return Event{scancode, mod, nullptr, false}; }
Event text(const char* utf8) { return Event{SDL_SCANCODE_UNKNOWN, KMOD_NONE, utf8, false}; }

Frame_Input feed(const std::vector<Event>& events) {
    // Nothing left over from another case: the last key there may have come
    // with Control, and a key the window library does not know (none of its
    // keys) went down after it without one.
    std::vector<Event> all{down(SDL_SCANCODE_UNKNOWN)};
    all.insert(all.end(), events.begin(), events.end());
    Frame_Input before;
    take_key_events(before);
    for (const Event& e : all) {
        SDL_Event event{};
        if (e.text != nullptr) {
            event.type = SDL_TEXTINPUT;
            std::strncpy(event.text.text, e.text, sizeof event.text.text - 1);
        } else {
            event.type = SDL_KEYDOWN;
            event.key.keysym.scancode = e.scancode;
            event.key.keysym.mod = e.mod;
            event.key.repeat = e.repeat ? 1 : 0;
        }
        EXPECT_EQ(note_key_event(nullptr, &event), 1);  // every event goes on to raylib
    }
    Frame_Input in;
    take_key_events(in);
    return in;
}

std::u32string typed(const Frame_Input& in) {
    std::u32string out;
    for (std::size_t i = 0; i < in.typed_count; ++i) out += static_cast<char32_t>(in.typed[i]);
    return out;
}

struct Poll_Case {
    const char* what;
    std::vector<Event> events;
    std::u32string typed;
    std::vector<int> with_ctrl;
    std::vector<int> with_alt;
    std::vector<int> with_shift;
};

std::vector<int> keys_in(const std::bitset<FRAME_KEY_COUNT>& set) {
    std::vector<int> keys;
    for (std::size_t k = 0; k < set.size(); ++k) {
        if (set.test(k)) keys.push_back(static_cast<int>(k));
    }
    return keys;
}

std::vector<int> sorted(std::vector<int> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

TEST(Key_Events, EachKeyKeepsItsOwnModifiersAndAShortcutsTextIsNoTyping) {
    const Poll_Case cases[] = {
        {"letters, then Ctrl+S",
         {down(SDL_SCANCODE_E), text("e"), down(SDL_SCANCODE_O), text("o"), down(SDL_SCANCODE_LCTRL, KMOD_LCTRL),
          down(SDL_SCANCODE_S, KMOD_LCTRL)},
         U"eo",
         {KEY_LEFT_CONTROL, KEY_S},
         {},
         {}},
        // The window system types the digit of Alt+2.
        {"letters and a digit, then Alt+2",
         {down(SDL_SCANCODE_X), text("x"), down(SDL_SCANCODE_Y), text("y"), down(SDL_SCANCODE_5), text("5"),
          down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_2, KMOD_LALT), text("2")},
         U"xy5",
         {},
         {KEY_LEFT_ALT, KEY_TWO},
         {}},
        {"Alt let go before the next digit",
         {down(SDL_SCANCODE_2, KMOD_RALT), text("2"), down(SDL_SCANCODE_3), text("3")},
         U"3",
         {},
         {KEY_TWO},
         {}},
        {"a letter typed while Control goes down",
         {down(SDL_SCANCODE_B), text("b"), down(SDL_SCANCODE_RCTRL, KMOD_RCTRL)},
         U"b",
         {KEY_RIGHT_CONTROL},
         {},
         {}},
        {"Ctrl+Shift+A, then a capital",
         {down(SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LSHIFT), down(SDL_SCANCODE_B, KMOD_LSHIFT), text("B")},
         U"B",
         {KEY_A},
         {},
         {KEY_A, KEY_B}},
        {"a key repeated with Control", {Event{SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, nullptr, true}}, U"",
         {KEY_BACKSPACE}, {}, {}},
        {"text of several characters, and bytes that are no text",
         {down(SDL_SCANCODE_E), text("\xC3\xA9\xE2\x82\xAC"), text("\xFF")},
         U"\u00E9\u20AC\uFFFD",
         {},
         {},
         {}},
        {"a key raylib does not know", {down(SDL_SCANCODE_F13, KMOD_LCTRL)}, U"", {}, {}, {}},
    };
    for (const Poll_Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Frame_Input in = feed(c.events);
        EXPECT_EQ(typed(in), c.typed);
        EXPECT_EQ(keys_in(in.keys_with_ctrl), sorted(c.with_ctrl));
        EXPECT_EQ(keys_in(in.keys_with_alt), sorted(c.with_alt));
        EXPECT_EQ(keys_in(in.keys_with_shift), sorted(c.with_shift));
    }
}

TEST(Key_Events, WhatIsTakenIsGoneAndTypingPastTheSnapshotsRoomWaitsForTheNextFrame) {
    std::vector<Event> many;
    for (std::size_t i = 0; i < FRAME_TYPED_CAPACITY + 5; ++i) many.push_back(text(i < FRAME_TYPED_CAPACITY ? "a" : "b"));
    many.push_back(down(SDL_SCANCODE_S, KMOD_LCTRL));
    const Frame_Input full = feed(many);
    EXPECT_EQ(typed(full), std::u32string(FRAME_TYPED_CAPACITY, U'a'));
    EXPECT_TRUE(full.keys_with_ctrl.test(KEY_S));  // the keys stay with the frame they came in

    Frame_Input next;
    take_key_events(next);
    EXPECT_EQ(typed(next), U"bbbbb");
    EXPECT_TRUE(next.keys_with_ctrl.none());
    Frame_Input after;
    take_key_events(after);
    EXPECT_EQ(after.typed_count, 0u);
}

TEST(Key_Events, ScancodesBecomeRaylibsKeys) {
    const std::pair<SDL_Scancode, int> keys[] = {
        {SDL_SCANCODE_A, KEY_A},           {SDL_SCANCODE_Z, KEY_Z},
        {SDL_SCANCODE_1, KEY_ONE},         {SDL_SCANCODE_9, KEY_NINE},
        {SDL_SCANCODE_0, KEY_ZERO},        {SDL_SCANCODE_RETURN, KEY_ENTER},
        {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}, {SDL_SCANCODE_BACKSPACE, KEY_BACKSPACE},
        {SDL_SCANCODE_TAB, KEY_TAB},       {SDL_SCANCODE_MINUS, KEY_MINUS},
        {SDL_SCANCODE_EQUALS, KEY_EQUAL},  {SDL_SCANCODE_LEFTBRACKET, KEY_LEFT_BRACKET},
        {SDL_SCANCODE_RIGHTBRACKET, KEY_RIGHT_BRACKET},
        {SDL_SCANCODE_NONUSHASH, KEY_NULL}, {SDL_SCANCODE_SEMICOLON, KEY_SEMICOLON},
        {SDL_SCANCODE_SLASH, KEY_SLASH},   {SDL_SCANCODE_CAPSLOCK, KEY_CAPS_LOCK},
        {SDL_SCANCODE_F1, KEY_F1},         {SDL_SCANCODE_F12, KEY_F12},
        {SDL_SCANCODE_PRINTSCREEN, KEY_PRINT_SCREEN}, {SDL_SCANCODE_HOME, KEY_HOME},
        {SDL_SCANCODE_DELETE, KEY_DELETE}, {SDL_SCANCODE_UP, KEY_UP},
        {SDL_SCANCODE_KP_MINUS, KEY_KP_SUBTRACT}, {SDL_SCANCODE_KP_PLUS, KEY_KP_ADD},
        {SDL_SCANCODE_KP_ENTER, KEY_KP_ENTER}, {SDL_SCANCODE_KP_1, KEY_KP_1},
        {SDL_SCANCODE_KP_0, KEY_KP_0},     {SDL_SCANCODE_KP_PERIOD, KEY_KP_DECIMAL},
        {SDL_SCANCODE_LCTRL, KEY_LEFT_CONTROL}, {SDL_SCANCODE_RALT, KEY_RIGHT_ALT},
        {SDL_SCANCODE_RGUI, KEY_RIGHT_SUPER}, {SDL_SCANCODE_F13, KEY_NULL},
    };
    for (const auto& [scancode, key] : keys) EXPECT_EQ(key_of_scancode(scancode), key) << scancode;
}

}  // namespace
}  // namespace inkloom
