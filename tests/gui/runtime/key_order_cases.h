#pragma once
// A frame's keys and characters act in the order they were typed, through
// the real views, keys and clicks of the program the test binary is built
// as (inkloom or inkloom-lite): in the story idea, a character description
// and a panel prompt, a stalled frame's "ab" Backspace "c" gives what typing
// it slowly gives; a key that moves the keyboard (Tab, F-keys, Escape,
// Alt+digit) or a shortcut acts at its place, and what follows it goes where
// the keyboard then is, from the next frame on; a frame takes at most its
// room of events and the rest wait, in order. Right Alt is AltGr: what it
// types is typing, never a screen key.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "gui/runtime/text_fields.h"
#include "gui/sample_projects.h"

namespace inkloom::test {

// One step of what is typed: letters (each with its key's press, as the
// window reports a letter key), or one key pressed (or repeated) with a
// modifier held.
struct Typed {
    const char* letters = "";
    int key = KEY_NULL;
    int modifier = KEY_NULL;
    bool repeat = false;
};
inline Typed letters(const char* text) { return Typed{.letters = text}; }
inline Typed key(int k, int modifier = KEY_NULL) { return Typed{.key = k, .modifier = modifier}; }
inline Typed repeated(int k) { return Typed{.key = k, .repeat = true}; }

inline int key_of_character(char c) {
    if (c >= 'a' && c <= 'z') return KEY_A + (c - 'a');
    if (c >= 'A' && c <= 'Z') return KEY_A + (c - 'A');
    if (c >= '0' && c <= '9') return KEY_ZERO + (c - '0');
    return KEY_NULL;
}

inline void send(Frame_Driver& d, const Typed& t) {
    if (t.modifier != KEY_NULL) d.hold(t.modifier);
    for (const char* c = t.letters; *c != '\0'; ++c) {
        if (key_of_character(*c) != KEY_NULL) d.press(key_of_character(*c));
        d.type(std::string(1, *c));
    }
    if (t.key != KEY_NULL) {
        if (t.repeat) {
            d.add_event(key_with_held_modifiers(d.input(), t.key, true));
        } else {
            d.press(t.key);
        }
    }
    if (t.modifier != KEY_NULL) d.release(t.modifier);
}

// One frame with all of it, then frames until no event waits.
inline void one_frame_then_the_rest(Frame_Driver& d, const std::vector<Typed>& typed) {
    for (const Typed& t : typed) send(d, t);
    d.frame();
    for (int i = 0; i < 20 && (d.input().event_count > 0 || d.events_waiting() > 0); ++i) d.frame();
}

// A field the ordering is checked in, and how it is opened.
struct Order_Field {
    const char* what;
    App_Screen screen;
    const char* open_button;  // "" when the field is selected by its index
    const char* field;
    std::int64_t index;
};
inline constexpr Order_Field ORDER_FIELDS[] = {
    {"story idea", App_Screen::Story, "", "field_idea", 0},
    {"character description", App_Screen::Characters, "btn_char_edit_hero", "field_char_desc", 8},
    {"panel prompt", App_Screen::Panels, "btn_panel_edit", "field_panel_prompt", 9},
};

// A laid-out project with a character, its window on the field's screen,
// the field open, selected and emptied; the story idea and the project path
// empty too.
struct Field_Session {
    Scoped_Fake_Platform platform;
    GUI_App_State app;
    Frame_Driver d;

    static Comic_State project() {
        Comic_State state = laid_out(scripted(1, 2));  // no images: nothing is downloaded
        Character hero;
        hero.id = "hero";
        hero.name = "hero";
        hero.description = "tall";
        state.characters = {hero};
        return state;
    }
    explicit Field_Session(const Order_Field& f) : app(new_gui_app_state(project(), 0.0)), d(app, 1280, 800) {
        app.controller.active_screen = f.screen;
        app.selected_field = f.index;
        d.frames(2);
        if (*f.open_button != '\0') {
            EXPECT_TRUE(d.click_element(f.open_button)) << f.open_button;
            d.frames(2);
            EXPECT_TRUE(d.click_element(f.field)) << f.field;
            d.frames(2);
        }
        EXPECT_EQ(app.selected_field, f.index);
        EXPECT_TRUE(field_has_keyboard(app, f.index)) << f.what;
        text(f.index).clear();
        app.controller.state.story_idea.clear();
        app.project_path.clear();
        app.cursor_field = NO_FIELD;
        app.is_dirty = false;
    }
    std::string& text(std::int64_t index) { return *field_ptr_for_index(app, index); }
};

// Sequences typed in one stalled frame, in each of the three fields.
inline void expect_keys_act_in_the_order_typed() {
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        const char* text;        // the field's text after
        const char* project;     // the project path after
        bool question = false;   // a question is open after
        bool on_layout = false;  // the Layout screen is open after
    };
    const Case cases[] = {
        {"ab Backspace c", {letters("ab"), key(KEY_BACKSPACE), letters("c")}, "ac", ""},
        {"abc Left Left X", {letters("abc"), key(KEY_LEFT), key(KEY_LEFT), letters("X")}, "aXbc", ""},
        {"ab Home Z", {letters("ab"), key(KEY_HOME), letters("Z")}, "Zab", ""},
        {"abc Left Delete", {letters("abc"), key(KEY_LEFT), key(KEY_DELETE)}, "ab", ""},
        {"abc Home Right End d", {letters("abc"), key(KEY_HOME), key(KEY_RIGHT), key(KEY_END), letters("d")},
         "abcd", ""},
        {"ab Ctrl+Backspace cd", {letters("ab"), key(KEY_BACKSPACE, KEY_LEFT_CONTROL), letters("cd")}, "cd",
         ""},
        {"abc Backspace Backspace", {letters("abc"), key(KEY_BACKSPACE), key(KEY_BACKSPACE)}, "a", ""},
        {"abcd Backspace and its repeats",
         {letters("abcd"), key(KEY_BACKSPACE), repeated(KEY_BACKSPACE), repeated(KEY_BACKSPACE)}, "a", ""},
        {"ab Ctrl+Backspace xy Backspace",
         {letters("ab"), key(KEY_BACKSPACE, KEY_LEFT_CONTROL), letters("xy"), key(KEY_BACKSPACE)}, "x", ""},
        {"a F12 b: the b in the project path", {letters("a"), key(KEY_F12), letters("b")}, "a", "b"},
        {"a F2 b: the genre takes no typing", {letters("a"), key(KEY_F2), letters("b")}, "a", ""},
        {"a Tab b: the b not in this field", {letters("a"), key(KEY_TAB), letters("b")}, "a", ""},
        {"a Alt+5 b: the Layout screen shows no field",
         {letters("a"), key(KEY_FIVE, KEY_LEFT_ALT), letters("b")}, "a", "", false, true},
        {"a Escape b: the question takes the keys", {letters("a"), key(KEY_ESCAPE), letters("b")}, "a", "",
         true},
    };
    for (const Order_Field& f : ORDER_FIELDS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.what) + ": " + c.what);
            Field_Session s(f);
            one_frame_then_the_rest(s.d, c.typed);
            EXPECT_EQ(s.text(f.index), c.text);
            if (f.index != 0) {
                EXPECT_EQ(s.app.controller.state.story_idea, "");
            }
            EXPECT_EQ(s.app.project_path, c.project);
            EXPECT_EQ(s.app.show_confirm_overlay, c.question);
            EXPECT_EQ(s.app.controller.active_screen == App_Screen::Layout, c.on_layout);
        }
        // F1 selects the story idea (and its screen): what follows goes there.
        SCOPED_TRACE(std::string(f.what) + ": a F1 b");
        Field_Session s(f);
        one_frame_then_the_rest(s.d, {letters("a"), key(KEY_F1), letters("b")});
        EXPECT_EQ(s.text(f.index), f.index == 0 ? "ab" : "a");
        EXPECT_EQ(s.app.controller.state.story_idea, f.index == 0 ? "ab" : "b");
        EXPECT_EQ(s.app.controller.active_screen, App_Screen::Story);
    }
}

// Tab to the next field, and F1 from a screen with no field: the letters
// after it in the frame go into the field it selects.
inline void expect_letters_after_a_field_key_go_to_its_field() {
    Field_Session s(ORDER_FIELDS[0]);
    s.app.selected_field = 3;  // the export path; Tab selects the page count
    s.app.export_path.clear();
    s.app.local_script_pages.clear();
    s.d.frame();
    one_frame_then_the_rest(s.d, {letters("x"), key(KEY_TAB), letters("7")});
    EXPECT_EQ(s.app.export_path, "x");
    EXPECT_EQ(s.app.local_script_pages, "7");

    s.app.controller.active_screen = App_Screen::Layout;
    s.app.selected_field = NO_FIELD;
    s.d.frame();
    ASSERT_EQ(s.app.controller.active_screen, App_Screen::Layout);
    const Frame_Step first = [&] {
        send(s.d, key(KEY_F1));
        send(s.d, letters("ab"));
        return s.d.frame();
    }();
    EXPECT_EQ(first.events_taken, 1u) << "F1 moved the keyboard: the letters wait";
    s.d.frames(2);
    EXPECT_EQ(s.app.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(s.app.controller.state.story_idea, "ab");
}

// A key that answered a question brought its own character ("n"): it is
// that key's, not typed into the field that has the keyboard afterwards;
// the letters after it are.
inline void expect_the_answers_character_is_no_typing() {
    Field_Session s(ORDER_FIELDS[0]);
    one_frame_then_the_rest(s.d, {letters("a"), key(KEY_ESCAPE)});
    ASSERT_TRUE(s.app.show_confirm_overlay);
    one_frame_then_the_rest(s.d, {letters("n"), letters("b")});
    EXPECT_FALSE(s.app.show_confirm_overlay);
    EXPECT_EQ(s.app.status_msg, "Cancelled destructive action");
    EXPECT_EQ(s.app.controller.state.story_idea, "ab");
}

// Letters and then Ctrl+S in one frame: the save holds every letter, also
// past the frame's room of events (the rest and the Ctrl+S act in the next
// frame, in order).
inline void expect_the_save_holds_every_letter_typed_before_it() {
    for (const std::size_t count : {std::size_t{37}, FRAME_EVENT_CAPACITY / 2 + 8, std::size_t{70}}) {
        SCOPED_TRACE(std::to_string(count) + " letters");
        Field_Session s(ORDER_FIELDS[0]);
        s.app.project_path = "order" + std::to_string(count) + ".comic.json";
        std::string typed;
        for (std::size_t i = 0; i < count; ++i) typed += static_cast<char>('a' + i % 26);
        for (const char c : typed) s.d.type(std::string(1, c));
        send(s.d, key(KEY_S, KEY_LEFT_CONTROL));
        const Frame_Step first = s.d.frame();
        if (count + 1 > FRAME_EVENT_CAPACITY) {
            EXPECT_EQ(first.events_taken, FRAME_EVENT_CAPACITY);
            EXPECT_EQ(s.app.controller.state.story_idea, typed.substr(0, FRAME_EVENT_CAPACITY));
            EXPECT_FALSE(load_project(s.app.project_path).is_ok()) << "saved before the last letters";
            s.d.frame();
        }
        EXPECT_EQ(s.app.controller.state.story_idea, typed);
        const Result<Comic_State> saved = load_project(s.app.project_path);
        ASSERT_TRUE(saved.is_ok()) << saved.error.message;
        EXPECT_EQ(saved.value.story_idea, typed);
    }
}

// Any sequence of characters and editing keys (and their repeats) typed in
// one frame gives the text and cursor that one event per frame gives.
inline void expect_one_frame_edits_as_one_event_per_frame() {
    std::mt19937 random(20261216);
    const int editing_keys[] = {KEY_BACKSPACE, KEY_DELETE, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END};
    const std::int32_t characters[] = {'a', 'b', 'Z', '5', ' ', 0xE9, 0x20AC};
    for (const Order_Field& f : ORDER_FIELDS) {
        Field_Session s(f);
        for (int round = 0; round < (f.index == 0 ? 200 : 60); ++round) {
            std::vector<Input_Event> events;
            const int length = 1 + static_cast<int>(random() % 24);
            for (int i = 0; i < length; ++i) {
                if (random() % 2 == 0) {
                    events.push_back(text_event(characters[random() % std::size(characters)]));
                } else {
                    events.push_back(key_event(editing_keys[random() % std::size(editing_keys)], false, false, false,
                                               random() % 3 == 0));
                }
            }
            const auto run = [&](bool one_frame) {
                s.text(f.index) = "xy\xc3\xa9z";
                s.app.cursor_field = NO_FIELD;  // the cursor goes to the end
                for (const Input_Event& e : events) {
                    s.d.add_event(e);
                    if (!one_frame) s.d.frame();
                }
                if (one_frame) {
                    EXPECT_EQ(s.d.frame().events_taken, events.size());
                }
                return std::make_pair(s.text(f.index), s.app.field_cursor);
            };
            const auto slow = run(false);
            const auto fast = run(true);
            ASSERT_EQ(fast, slow) << f.what << ", round " << round;
        }
    }
}

// AltGr (Right Alt, also with Control) types the characters of its layer
// (German: AltGr+Q "@", AltGr+8 "[", AltGr+7 "{", AltGr+E "€", AltGr+0 "}"),
// and the screen stays; Left Alt+digit still switches screens from a field.
inline void expect_altgr_types() {
    Field_Session s(ORDER_FIELDS[0]);
    const bool folded = s.app.sidebar_collapsed;
    const auto altgr = [&](int k, std::int32_t character, bool with_control) {
        s.d.hold(KEY_RIGHT_ALT);
        if (with_control) s.d.hold(KEY_LEFT_CONTROL);
        s.d.press(k);
        s.d.add_event(text_event(character));
        s.d.release(KEY_RIGHT_ALT);
        s.d.release(KEY_LEFT_CONTROL);
    };
    send(s.d, letters("a"));
    altgr(KEY_Q, '@', false);
    send(s.d, letters("b"));
    altgr(KEY_EIGHT, '[', false);
    send(s.d, letters("c"));
    altgr(KEY_SEVEN, '{', true);
    send(s.d, letters("d"));
    altgr(KEY_E, 0x20AC, false);
    altgr(KEY_ZERO, '}', true);
    const Frame_Step step = s.d.frame();
    EXPECT_EQ(step.events_taken, 18u);
    EXPECT_EQ(s.app.controller.state.story_idea, "a@b[c{d\xe2\x82\xac}");
    EXPECT_EQ(s.app.controller.active_screen, App_Screen::Story);
    EXPECT_EQ(s.app.sidebar_collapsed, folded);

    // AltGr+4 types what the layout gives it; Left Alt+4 is the screen key.
    altgr(KEY_FOUR, 0xBC, false);
    s.d.frame();
    EXPECT_EQ(s.app.controller.state.story_idea, "a@b[c{d\xe2\x82\xac}\xc2\xbc");
    EXPECT_EQ(s.app.controller.active_screen, App_Screen::Story);
    send(s.d, key(KEY_FOUR, KEY_LEFT_ALT));
    s.d.frame();
    EXPECT_EQ(s.app.controller.active_screen, App_Screen::Panels);
    EXPECT_EQ(s.app.controller.state.story_idea, "a@b[c{d\xe2\x82\xac}\xc2\xbc");

    // Where no field takes the typing, an AltGr key is still no screen key.
    altgr(KEY_TWO, 0xB2, false);
    s.d.frame();
    EXPECT_EQ(s.app.controller.active_screen, App_Screen::Panels);
}

}  // namespace inkloom::test
