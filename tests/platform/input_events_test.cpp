// The window system's key events as the frame's snapshot takes them: one
// ordered list of keys and typed characters, each key with the modifiers of
// its own event. The text a key brings when pressed as a shortcut (the "2"
// of Alt+2) is no typing; text that comes without a key of its own is;
// Right Alt is AltGr, which types. Events are fed to the watch as the window
// system reports them, in order.

#include "platform/input_events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/event_stepper.h"
#include "platform/pointer_path.h"
#include "shared/utf8.h"

namespace inkloom {
namespace {

// One reported event: a key down or up (scancode, modifiers) or text.
struct Event {
    SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
    Uint16 mod = KMOD_NONE;
    const char* text = nullptr;
    bool repeat = false;
    bool up = false;
    SDL_Keycode sym = SDLK_UNKNOWN;  // what the layout types on the key (unknown: by its place)
};

Event down(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) { return Event{scancode, mod, nullptr, false, false}; }
Event up(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) { return Event{scancode, mod, nullptr, false, true}; }
Event text(const char* utf8) { return Event{SDL_SCANCODE_UNKNOWN, KMOD_NONE, utf8, false, false}; }

void note(const Event& e) {
    SDL_Event event{};
    if (e.text != nullptr) {
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, e.text, sizeof event.text.text - 1);
    } else {
        event.type = e.up ? SDL_KEYUP : SDL_KEYDOWN;
        event.key.keysym.scancode = e.scancode;
        event.key.keysym.sym = e.sym;
        event.key.keysym.mod = e.mod;
        event.key.repeat = e.repeat ? 1 : 0;
    }
    EXPECT_EQ(note_input_event(nullptr, &event), 1);  // every event goes on to raylib
}

// Nothing left over from another case: what waits is taken, and a key up
// ends whatever shortcut the last case pressed.
void start_clean() {
    for (Frame_Input in; take_input_events(in), in.event_count > 0 || in.left_path_count > 0;) {
    }
    note(up(SDL_SCANCODE_UNKNOWN));
}

Frame_Input feed(const std::vector<Event>& events) {
    start_clean();
    for (const Event& e : events) note(e);
    Frame_Input in;
    take_input_events(in);
    return in;
}

// The snapshot's events as one text: a typed character as itself, a key
// as <name> with ^ for Control, ! for Alt, + for Shift and ~ for AltGr
// before it, and * after it for a repeat.
std::string events_text(const Frame_Input& in) {
    std::string out;
    for (std::size_t i = 0; i < in.event_count; ++i) {
        const Input_Event& e = in.events[i];
        if (e.is_text()) {
            append_utf8(out, static_cast<std::uint32_t>(e.text));
            continue;
        }
        out += "<";
        if (e.ctrl) out += "^";
        if (e.alt) out += "!";
        if (e.shift) out += "+";
        if (e.altgr) out += "~";
        out += std::to_string(e.key);
        if (e.repeat) out += "*";
        out += ">";
    }
    return out;
}

std::string key(int k, const char* mods = "", bool repeat = false) {
    return std::string("<") + mods + std::to_string(k) + (repeat ? "*" : "") + ">";
}

struct Poll_Case {
    const char* what;
    std::vector<Event> events;
    std::string expected;
};

TEST(Input_Events, KeysAndTextComeInOrderEachKeyWithItsOwnModifiers) {
    const Event repeated_backspace{SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, nullptr, true, false};
    const Poll_Case cases[] = {
        {"letters, Backspace, a letter",
         {down(SDL_SCANCODE_A), text("a"), down(SDL_SCANCODE_B), text("b"), down(SDL_SCANCODE_BACKSPACE),
          down(SDL_SCANCODE_C), text("c")},
         key(KEY_A) + "a" + key(KEY_B) + "b" + key(KEY_BACKSPACE) + key(KEY_C) + "c"},
        {"letters, then Ctrl+S",
         {down(SDL_SCANCODE_E), text("e"), down(SDL_SCANCODE_LCTRL, KMOD_LCTRL), down(SDL_SCANCODE_S, KMOD_LCTRL)},
         key(KEY_E) + "e" + key(KEY_LEFT_CONTROL, "^") + key(KEY_S, "^")},
        // The window system types the digit of Alt+2: that text is the shortcut's.
        {"a digit, then Alt+2, then a digit with Alt let go",
         {down(SDL_SCANCODE_5), text("5"), down(SDL_SCANCODE_LALT, KMOD_LALT), down(SDL_SCANCODE_2, KMOD_LALT),
          text("2"), up(SDL_SCANCODE_2, KMOD_LALT), up(SDL_SCANCODE_LALT), down(SDL_SCANCODE_3), text("3")},
         key(KEY_FIVE) + "5" + key(KEY_LEFT_ALT, "!") + key(KEY_TWO, "!") + key(KEY_THREE) + "3"},
        // AltGr: Right Alt composes what the layout puts on the key.
        {"AltGr+Q types @",
         {down(SDL_SCANCODE_RALT, KMOD_RALT), down(SDL_SCANCODE_Q, KMOD_RALT), text("@")},
         key(KEY_RIGHT_ALT, "~") + key(KEY_Q, "~") + "@"},
        {"AltGr+8 types [ and is no Alt+8", {down(SDL_SCANCODE_8, KMOD_RALT), text("[")}, key(KEY_EIGHT, "~") + "["},
        {"the mode key as AltGr", {down(SDL_SCANCODE_7, KMOD_MODE), text("{")}, key(KEY_SEVEN, "~") + "{"},
        {"Control with Right Alt is AltGr", {down(SDL_SCANCODE_E, KMOD_LCTRL | KMOD_RALT), text("\xE2\x82\xAC")},
         key(KEY_E, "~") + "\xE2\x82\xAC"},
        // Text that no key of its own brought: an input method, a compose
        // key, a tool typing characters the layout lacks.
        {"text after a Ctrl shortcut let go",
         {down(SDL_SCANCODE_BACKSPACE, KMOD_LCTRL), up(SDL_SCANCODE_BACKSPACE, KMOD_LCTRL), up(SDL_SCANCODE_LCTRL),
          text("\xC3\xA9")},
         key(KEY_BACKSPACE, "^") + "\xC3\xA9"},
        {"characters without keys between letters",
         {down(SDL_SCANCODE_A), text("a"), text("\xC3\xA9"), text("\xC3\xBC\xE2\x80\x94"), down(SDL_SCANCODE_B),
          text("b")},
         key(KEY_A) + "a\xC3\xA9\xC3\xBC\xE2\x80\x94" + key(KEY_B) + "b"},
        {"Ctrl+Shift+A, then a capital",
         {down(SDL_SCANCODE_A, KMOD_LCTRL | KMOD_LSHIFT), down(SDL_SCANCODE_B, KMOD_LSHIFT), text("B")},
         key(KEY_A, "^+") + key(KEY_B, "+") + "B"},
        {"a key repeated with Control", {repeated_backspace}, key(KEY_BACKSPACE, "^", true)},
        {"bytes that are no text", {text("\xFF")}, "\xEF\xBF\xBD"},
        {"a key raylib does not know, with Control", {down(SDL_SCANCODE_F13, KMOD_LCTRL), text("x")}, ""},
    };
    for (const Poll_Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(events_text(feed(c.events)), c.expected);
    }
}

TEST(Input_Events, PastTheSnapshotsRoomAndWhatTheFrameGivesBackWaitInOrderForTheNextFrame) {
    std::vector<Event> many;
    for (std::size_t i = 0; i < FRAME_EVENT_CAPACITY + 5; ++i) many.push_back(text(i < FRAME_EVENT_CAPACITY ? "a" : "b"));
    many.push_back(down(SDL_SCANCODE_S, KMOD_LCTRL));
    const Frame_Input full = feed(many);
    EXPECT_EQ(events_text(full), std::string(FRAME_EVENT_CAPACITY, 'a'));

    // The frame acted on all but its last two events: they come first next time.
    return_input_events(full, FRAME_EVENT_CAPACITY - 2);
    Frame_Input next;
    take_input_events(next);
    EXPECT_EQ(events_text(next), "aabbbbb" + key(KEY_S, "^"));
    Frame_Input after;
    take_input_events(after);
    EXPECT_EQ(after.event_count, 0u);
}

TEST(Input_Events, TheSnapshotAnswersForItsKeysAndSplitsIntoSingleEvents) {
    Frame_Input in;
    in.add_event(text_event('x'));
    in.add_event(key_event(KEY_S, true, false, true));
    in.add_event(key_event(KEY_TWO, false, true));
    in.add_event(key_event(KEY_DELETE, false, false, false, true));
    EXPECT_TRUE(in.ctrl_pressed(KEY_S));
    EXPECT_TRUE(in.ctrl_shift_pressed(KEY_S));
    EXPECT_FALSE(in.alt_pressed(KEY_S));
    EXPECT_TRUE(in.alt_pressed(KEY_TWO));
    EXPECT_TRUE(in.in_chord(KEY_TWO));
    EXPECT_FALSE(in.pressed(KEY_DELETE));
    EXPECT_TRUE(in.repeated(KEY_DELETE));
    EXPECT_FALSE(in.pressed(KEY_NULL));  // a typed character is no key
    EXPECT_EQ(in.key_presses(in.event_count), 2u);
    EXPECT_EQ(in.characters(in.event_count), 1u);
    EXPECT_EQ(in.key_presses(1), 0u);

    // What a step of the frame reads for that one event.
    const Frame_Input one = step_input(in, 1, false);
    EXPECT_EQ(one.event_count, 1u);
    EXPECT_TRUE(one.ctrl_pressed(KEY_S));
    EXPECT_FALSE(one.alt_pressed(KEY_TWO));
    EXPECT_EQ(step_input(in, 9, false).event_count, 0u);

    EXPECT_TRUE(key_event(KEY_S, true).shortcut());
    EXPECT_FALSE(key_event(KEY_LEFT_CONTROL, true).shortcut());
    EXPECT_FALSE(text_event('a').shortcut());
}

TEST(Input_Events, ScancodesBecomeRaylibsKeys) {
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

// A letter is the letter the user's layout types on the key, as its label
// shows, wherever the key lies; a letter's place that types an ASCII sign is
// that sign's key; the number row keeps its digits (the screen keys) whatever
// the layout types there; a key whose layout types no Latin letter keeps its
// place's key, so the shortcuts stay on their keys.
TEST(Input_Events, LettersFollowTheLayoutAndTheNumberRowKeepsItsDigits) {
    struct Case {
        const char* layout;
        SDL_Scancode scancode;
        SDL_Keycode keycode;
        int key;
    };
    const Case cases[] = {
        {"us", SDL_SCANCODE_Y, SDLK_y, KEY_Y},
        {"us", SDL_SCANCODE_SLASH, SDLK_SLASH, KEY_SLASH},
        {"de: the key labelled Y", SDL_SCANCODE_Z, SDLK_y, KEY_Y},
        {"de: the key labelled Z", SDL_SCANCODE_Y, SDLK_z, KEY_Z},
        {"de: the key labelled O umlaut", SDL_SCANCODE_SEMICOLON, 0xF6, KEY_SEMICOLON},
        {"de: the key labelled sharp s", SDL_SCANCODE_MINUS, 0xDF, KEY_MINUS},
        {"de: 6", SDL_SCANCODE_6, SDLK_6, KEY_SIX},
        {"fr: the key labelled A", SDL_SCANCODE_Q, SDLK_a, KEY_A},
        {"fr: the key labelled Q", SDL_SCANCODE_A, SDLK_q, KEY_Q},
        {"fr: the key labelled Z", SDL_SCANCODE_W, SDLK_z, KEY_Z},
        {"fr: the key labelled W", SDL_SCANCODE_Z, SDLK_w, KEY_W},
        {"fr: the key labelled M", SDL_SCANCODE_SEMICOLON, SDLK_m, KEY_M},
        {"fr: the comma where US has M", SDL_SCANCODE_M, SDLK_COMMA, KEY_COMMA},
        {"fr: 1 types &", SDL_SCANCODE_1, SDLK_AMPERSAND, KEY_ONE},
        {"fr: 2 types e acute", SDL_SCANCODE_2, 0xE9, KEY_TWO},
        {"fr: 0 types a grave", SDL_SCANCODE_0, 0xE0, KEY_ZERO},
        {"dvorak: the apostrophe where US has Q", SDL_SCANCODE_Q, SDLK_QUOTE, KEY_APOSTROPHE},
        {"dvorak: the Z where US has the slash", SDL_SCANCODE_SLASH, SDLK_z, KEY_Z},
        {"ru: the key of ya keeps its place", SDL_SCANCODE_Z, 0x44F, KEY_Z},
        {"unknown keycode: by its place", SDL_SCANCODE_A, SDLK_UNKNOWN, KEY_A},
        {"F5", SDL_SCANCODE_F5, SDLK_F5, KEY_F5},
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, KEY_ENTER},
    };
    for (const Case& c : cases) EXPECT_EQ(key_of_keycode(c.scancode, c.keycode), c.key) << c.layout;

    // The watch reports the layout's letter with the event's modifiers: on
    // a German layout Ctrl and the key labelled Z is Ctrl+Z (undo), and the
    // key labelled Y is Y (yes) with the "y" it types.
    Event ctrl_z = down(SDL_SCANCODE_Y, KMOD_LCTRL);
    ctrl_z.sym = SDLK_z;
    Event y = down(SDL_SCANCODE_Z);
    y.sym = SDLK_y;
    const Frame_Input in = feed({ctrl_z, up(SDL_SCANCODE_Y), y, text("y")});
    ASSERT_EQ(in.event_count, 3u);
    EXPECT_EQ(in.events[0].key, KEY_Z);
    EXPECT_TRUE(in.events[0].ctrl);
    EXPECT_TRUE(in.ctrl_pressed(KEY_Z));
    EXPECT_EQ(in.events[1].key, KEY_Y);
    EXPECT_FALSE(in.events[1].ctrl);
    EXPECT_EQ(in.events[2].text, 'y');
}

}  // namespace
}  // namespace inkloom

namespace inkloom {
namespace {

// A mouse button's press and release are events in their place among the
// keys and characters, with where the pointer was; other buttons are not.
TEST(Input_Events, MouseButtonsTakeTheirPlaceAmongTheKeys) {
    start_clean();
    note(text("a"));
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 40;
    press.button.y = 70;
    EXPECT_EQ(note_input_event(nullptr, &press), 1);
    SDL_Event side = press;
    side.button.button = SDL_BUTTON_X1;
    note_input_event(nullptr, &side);
    note(text("b"));
    SDL_Event release = press;
    release.type = SDL_MOUSEBUTTONUP;
    release.button.button = SDL_BUTTON_RIGHT;
    note_input_event(nullptr, &release);
    Frame_Input in;
    take_input_events(in);
    ASSERT_EQ(in.event_count, 4u);
    EXPECT_EQ(in.events[0].text, 'a');
    EXPECT_TRUE(in.events[1].is_press());
    EXPECT_EQ(in.events[1].button, MOUSE_BUTTON_LEFT);
    EXPECT_EQ(in.events[1].x, 40.0f);
    EXPECT_EQ(in.events[1].y, 70.0f);
    EXPECT_EQ(in.events[2].text, 'b');
    EXPECT_EQ(in.events[3].button, MOUSE_BUTTON_RIGHT);
    EXPECT_TRUE(in.events[3].button_up);
    EXPECT_FALSE(in.events[3].is_text());
    EXPECT_EQ(in.key_presses(in.event_count), 0u);
    EXPECT_EQ(in.characters(in.event_count), 2u);
}

// The pointer's way with the left button held travels with the button
// events: a frame that takes the first press keeps the points up to the
// events it gives back, and the next frame reads the first stroke's release,
// then the next press with the points after it. Each wheel movement is an
// event where the pointer was, with Shift as it was held.
TEST(Input_Events, PointerPathAndWheelTravelWithTheirEvents) {
    start_clean();
    const auto button = [](bool up, int x, int y) {
        SDL_Event e{};
        e.type = up ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        note_input_event(nullptr, &e);
    };
    const auto motion = [](int x, int y, bool held) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        e.motion.x = x;
        e.motion.y = y;
        note_input_event(nullptr, &e);
    };
    const auto wheel = [](int notches, int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        e.wheel.mouseX = x;
        e.wheel.mouseY = y;
        note_input_event(nullptr, &e);
    };
    motion(5, 5, false);  // no button held: no point
    button(false, 10, 10);
    motion(11, 10, true);
    motion(12, 10, true);
    button(true, 13, 10);
    motion(15, 15, false);
    button(false, 20, 20);
    motion(21, 20, true);
    SDL_SetModState(KMOD_LSHIFT);
    wheel(1, 21, 20);
    SDL_SetModState(KMOD_NONE);
    wheel(-2, 22, 20);

    Frame_Input in;
    take_input_events(in);
    ASSERT_EQ(in.event_count, 5u);
    ASSERT_EQ(in.left_path_count, 3u);
    EXPECT_EQ(in.events[0].path_end, 0u);
    EXPECT_EQ(in.events[1].path_end, 2u);
    EXPECT_EQ(in.events[2].path_end, 2u);
    EXPECT_TRUE(in.events[3].is_wheel());
    EXPECT_FALSE(in.events[3].is_text());
    EXPECT_EQ(in.events[3].wheel_y, 1.0f);
    EXPECT_TRUE(in.events[3].shift);
    EXPECT_EQ(in.events[3].x, 21.0f);
    EXPECT_EQ(in.events[4].wheel_y, -2.0f);
    EXPECT_FALSE(in.events[4].shift);

    // The left button's steps as a frame's walk hands them over: up to each
    // of its events in turn, then the rest of the way.
    const auto story = [](const Frame_Input& frame) {
        std::string out;
        std::size_t from = 0;
        const auto add = [&](const std::vector<Pointer_Step>& steps) {
            for (const Pointer_Step& s : steps) {
                out += s.kind == Pointer_Step_Kind::Press ? "P" : s.kind == Pointer_Step_Kind::Release ? "R" : "m";
                out += std::to_string(static_cast<int>(s.at.x)) + " ";
            }
        };
        for (std::size_t i = 0; i < frame.event_count; ++i) add(pointer_steps_to(frame, from, i));
        add(pointer_steps_to(frame, from, NO_PRESS));
        return out;
    };
    EXPECT_EQ(story(in), "P10 m11 m12 R13 P20 m21 ");

    // The frame took the first press: the rest comes back, with its points.
    Frame_Input kept = in;
    kept.keep_events(1);
    EXPECT_EQ(kept.event_count, 1u);
    EXPECT_EQ(story(kept), "P10 m11 m12 ");
    return_input_events(in, 1);
    Frame_Input next;
    take_input_events(next);
    ASSERT_EQ(next.event_count, 4u);
    EXPECT_EQ(story(next), "R13 P20 m21 ");
    EXPECT_EQ(next.leading_wheel_end(), 0u);  // a release comes first

    // All of it given back: the first press finds its way again.
    return_input_events(next, 0);
    Frame_Input again;
    take_input_events(again);
    EXPECT_EQ(story(again), "R13 P20 m21 ");
    start_clean();
}

// A right-button drag keeps its way as a left one does: the points the
// pointer passed with the right button held (a middle one too) come between
// its press and its release, none without a button, and the walk of the
// events hands them over with each button's press and release in order.
TEST(Input_Events, ADragOfEveryButtonKeepsItsWay) {
    start_clean();
    const auto button = [](Uint8 which, bool up, int x, int y) {
        SDL_Event e{};
        e.type = up ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        note_input_event(nullptr, &e);
    };
    const auto motion = [](int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = state;
        e.motion.x = x;
        e.motion.y = y;
        note_input_event(nullptr, &e);
    };
    button(SDL_BUTTON_RIGHT, false, 10, 10);
    motion(12, 10, SDL_BUTTON_RMASK);
    motion(14, 10, SDL_BUTTON_RMASK);
    button(SDL_BUTTON_RIGHT, true, 15, 10);
    motion(30, 30, 0);  // no button held: no point
    button(SDL_BUTTON_LEFT, false, 40, 40);
    motion(41, 40, SDL_BUTTON_LMASK);
    button(SDL_BUTTON_LEFT, true, 42, 40);
    button(SDL_BUTTON_MIDDLE, false, 50, 50);
    motion(51, 50, SDL_BUTTON_MMASK);
    button(SDL_BUTTON_MIDDLE, true, 52, 50);

    Frame_Input in;
    take_input_events(in);
    ASSERT_EQ(in.event_count, 6u);
    ASSERT_EQ(in.left_path_count, 4u);
    std::string walked;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= in.event_count; ++i) {
        for (const Pointer_Step& s : pointer_steps_to(in, from, i < in.event_count ? i : NO_PRESS)) {
            walked += s.kind == Pointer_Step_Kind::Move ? "m" : s.kind == Pointer_Step_Kind::Press ? "P" : "R";
            if (s.kind != Pointer_Step_Kind::Move) walked += s.button == MOUSE_BUTTON_RIGHT ? "r" : s.button == MOUSE_BUTTON_LEFT ? "l" : "m";
            walked += std::to_string(static_cast<int>(s.at.x)) + " ";
        }
    }
    EXPECT_EQ(walked, "Pr10 m12 m14 Rr15 Pl40 m41 Rl42 Pm50 m51 Rm52 ");
    start_clean();
}

}  // namespace
}  // namespace inkloom
