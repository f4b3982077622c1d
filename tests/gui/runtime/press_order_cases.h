#pragma once
// A frame's mouse presses take their place among its keys and characters,
// through the real views, keys and clicks of the program the test binary is
// built as (inkloom or inkloom-lite): a press waits for the keys a shortcut
// put off before it; a press after a key that moved the keyboard clicks the
// layout of the place the keyboard went; Y and N (or the dialog's buttons)
// in one frame cancel the question; and any sequence of characters, editing
// keys, field keys and presses gives in one frame what one event per frame
// gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gui/actions/list_cursors.h"
#include "gui/runtime/key_order_cases.h"

namespace inkloom::test {

// The left button pressed and released on the centre of the element's box
// in the latest layout, as two events at the end of the next frame's.
inline void press_element(Frame_Driver& d, std::string_view label, std::uint32_t index = 0) {
    const clay::Element_Data e = clay::get_element_data(clay::make_id(label, index));
    ASSERT_TRUE(e.found) << label;
    const float x = e.bounding_box.x + e.bounding_box.width / 2;
    const float y = e.bounding_box.y + e.bounding_box.height / 2;
    d.add_event(button_event(MOUSE_BUTTON_LEFT, false, x, y));
    d.add_event(button_event(MOUSE_BUTTON_LEFT, true, x, y));
}

// "abc", Ctrl+V, "def" and a press on the prompt's Save, in one frame: the
// prompt saved holds all of it, and nothing is typed elsewhere.
inline void expect_a_press_waits_for_the_keys_put_off_before_it() {
    Field_Session s(ORDER_FIELDS[2]);
    s.platform.state().clipboard = "CLIP";
    s.app.controller.state.story_idea = "idea";
    send(s.d, letters("abc"));
    send(s.d, key(KEY_V, KEY_LEFT_CONTROL));
    send(s.d, letters("def"));
    press_element(s.d, "btn_panel_save");
    const Frame_Step first = s.d.frame();
    EXPECT_EQ(first.events_taken, 7u) << "Ctrl+V ends the frame's share";
    EXPECT_EQ(first.press, NO_PRESS);
    s.d.frame();
    s.d.frames(3);
    const Flat_Panel panel = panel_by_flat_index(s.app.controller.state.script, 0);
    ASSERT_NE(panel.panel, nullptr);
    EXPECT_EQ(panel.panel->description, "abcCLIPdef");
    EXPECT_TRUE(s.app.editing_panel_id.empty()) << "Save closed the prompt";
    EXPECT_EQ(s.app.controller.state.story_idea, "idea");
}

// A press after a key that moved the keyboard waits for the next frame: it
// clicks what the keyboard's new place shows, and the letters after it go
// where the click put the keyboard.
inline void expect_a_press_after_a_key_that_moved_the_keyboard_waits() {
    Field_Session s(ORDER_FIELDS[0]);
    s.app.export_path = "out/";
    s.d.frame();
    const clay::Element_Data export_field = clay::get_element_data(clay::make_id("field_export"));
    ASSERT_TRUE(export_field.found);
    send(s.d, letters("a"));
    send(s.d, key(KEY_F12));  // the project path
    press_element(s.d, "field_export");
    send(s.d, letters("b"));
    const Frame_Step first = s.d.frame();
    EXPECT_EQ(first.events_taken, 3u);
    const Frame_Step second = s.d.frame();
    EXPECT_EQ(second.press, 0u);
    EXPECT_EQ(second.events_taken, 1u) << "a press ends the frame's share";
    s.d.frames(3);
    EXPECT_EQ(s.app.controller.state.story_idea, "a");
    EXPECT_EQ(s.app.project_path, "");
    EXPECT_EQ(s.app.export_path, "out/b");
}

// At a question, a no among the frame's answers wins over a yes before or
// after it; the answer keys' characters are no typing, the letters after
// them are.
inline void expect_yes_and_no_in_one_frame_cancel() {
    struct Case {
        const char* what;
        std::vector<Typed> answer;
        const char* presses = "";  // the dialog's button pressed after the keys
    };
    const Case cases[] = {
        {"y n", {letters("y"), letters("n")}},
        {"n y", {letters("n"), letters("y")}},
        {"Enter Escape", {key(KEY_ENTER), key(KEY_ESCAPE)}},
        {"y then the No button", {letters("y")}, "confirm_no"},
        {"Enter y n y", {key(KEY_ENTER), letters("yny")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field_Session s(ORDER_FIELDS[0]);
        one_frame_then_the_rest(s.d, {letters("a"), key(KEY_N, KEY_LEFT_CONTROL)});
        ASSERT_TRUE(s.app.show_confirm_overlay);
        s.d.frame();
        for (const Typed& t : c.answer) send(s.d, t);
        if (*c.presses != '\0') press_element(s.d, c.presses);
        send(s.d, letters("b"));
        s.d.frame();
        EXPECT_FALSE(s.app.show_confirm_overlay);
        EXPECT_EQ(s.app.status_msg, "Cancelled destructive action");
        s.d.frames(3);
        EXPECT_EQ(s.app.controller.state.story_idea, "ab") << "the project was kept";
    }
    // The Yes button and then N: cancelled too.
    Field_Session s(ORDER_FIELDS[0]);
    one_frame_then_the_rest(s.d, {letters("a"), key(KEY_N, KEY_LEFT_CONTROL)});
    s.d.frame();
    press_element(s.d, "confirm_yes");
    send(s.d, letters("n"));
    s.d.frames(3);
    EXPECT_FALSE(s.app.show_confirm_overlay);
    EXPECT_EQ(s.app.controller.state.story_idea, "a");
    // Y alone still confirms.
    one_frame_then_the_rest(s.d, {key(KEY_N, KEY_LEFT_CONTROL)});
    s.d.frame();
    one_frame_then_the_rest(s.d, {letters("y")});
    EXPECT_FALSE(s.app.show_confirm_overlay);
    EXPECT_EQ(s.app.controller.state.story_idea, "");
}

// Random sequences of characters, editing keys, field keys and presses on
// the Story screen's fields and beside them: one frame gives the texts,
// cursor, field and screen that one event per frame gives.
inline void expect_one_frame_with_presses_as_one_event_per_frame() {
    Field_Session s(ORDER_FIELDS[0]);
    s.d.frame();
    std::vector<std::pair<float, float>> points;
    for (const char* label : {"field_idea", "field_export", "field_project"}) {
        const clay::Element_Data e = clay::get_element_data(clay::make_id(label));
        ASSERT_TRUE(e.found) << label;
        points.emplace_back(e.bounding_box.x + 12, e.bounding_box.y + e.bounding_box.height / 2);
    }
    const clay::Element_Data idea = clay::get_element_data(clay::make_id("field_idea"));
    points.emplace_back(idea.bounding_box.x + idea.bounding_box.width / 2, idea.bounding_box.y - 4);  // beside
    std::mt19937 random(71);
    const int keys[] = {KEY_BACKSPACE, KEY_LEFT, KEY_HOME, KEY_END, KEY_TAB, KEY_F1, KEY_F4, KEY_F12};
    const std::int32_t characters[] = {'a', 'b', '5', ' ', 0xE9};
    for (int round = 0; round < 120; ++round) {
        std::vector<Key_Event> events;
        const int length = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 5;
            if (pick < 2) {
                events.push_back(text_event(characters[random() % std::size(characters)]));
            } else if (pick < 4) {
                events.push_back(key_event(keys[random() % std::size(keys)]));
            } else {
                const auto [x, y] = points[random() % points.size()];
                events.push_back(button_event(MOUSE_BUTTON_LEFT, false, x, y));
                events.push_back(button_event(MOUSE_BUTTON_LEFT, true, x, y));
            }
        }
        const auto run = [&](bool one_frame) {
            s.app.controller.state.story_idea = "xy";
            s.app.export_path = "e";
            s.app.project_path = "p";
            s.app.local_script_pages = "2";
            s.app.autosave_interval_text = "20";
            s.app.selected_field = 0;
            s.app.cursor_field = NO_FIELD;
            s.app.controller.active_screen = App_Screen::Story;
            s.d.frames(2);
            for (const Key_Event& e : events) {
                s.d.add_event(e);
                if (!one_frame) s.d.frame();
            }
            for (int i = 0; i < 40 && (s.d.input().event_count > 0 || s.d.events_waiting() > 0); ++i) s.d.frame();
            s.d.frame();
            // The cursor kept for another field than the selected one is none.
            const std::size_t cursor = s.app.cursor_field == s.app.selected_field ? s.app.field_cursor : NO_PRESS;
            return std::make_tuple(s.app.controller.state.story_idea, s.app.export_path, s.app.project_path,
                                   s.app.local_script_pages, s.app.autosave_interval_text, s.app.selected_field,
                                   cursor, s.app.controller.active_screen);
        };
        const auto slow = run(false);
        const auto fast = run(true);
        std::string said;
        for (const Key_Event& e : events) {
            said += e.is_press() ? "press@" + std::to_string(static_cast<int>(e.x)) + " "
                    : e.is_button() ? std::string("release ")
                    : e.is_text()   ? "'" + std::to_string(e.text) + "' "
                                    : "key" + std::to_string(e.key) + " ";
        }
        ASSERT_EQ(fast, slow) << "round " << round << ": " << said;
    }
}

}  // namespace inkloom::test
