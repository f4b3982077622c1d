#pragma once
// A frame's mouse presses take their place among its keys and characters,
// through the real views, keys and clicks of the program the test binary is
// built as (inkloom or inkloom-lite): a press waits for the keys a shortcut
// put off before it; a press after a key that moved the keyboard clicks the
// layout of the place the keyboard went; Y and N (or the dialog's buttons)
// in one frame cancel the question; and any sequence of characters, editing
// keys, field keys and presses gives in one frame what one event per frame
// gives; and what a user does in any order gives, sent in stalled frames,
// what it gives sent slowly.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gui/actions/list_cursors.h"
#include "gui/runtime/key_order_cases.h"
#include "gui/runtime/press_targets.h"
#include "support/event_batches.h"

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

// The centre of the element's box in the latest layout.
inline std::pair<float, float> centre_of(std::string_view label) {
    const clay::Element_Data e = clay::get_element_data(clay::make_id(label));
    EXPECT_TRUE(e.found) << label;
    return {e.bounding_box.x + e.bounding_box.width / 2, e.bounding_box.y + e.bounding_box.height / 2};
}

inline void press_at(Frame_Driver& d, std::pair<float, float> at) {
    d.add_event(button_event(MOUSE_BUTTON_LEFT, false, at.first, at.second));
    d.add_event(button_event(MOUSE_BUTTON_LEFT, true, at.first, at.second));
}

// Frames until the answered dialog has faded out of the layout.
inline void frames_until_the_dialog_is_gone(Frame_Driver& d) {
    for (int i = 0; i < 120 && Frame_Driver::element("ConfirmCard").found; ++i) d.frame();
    ASSERT_FALSE(Frame_Driver::element("ConfirmCard").found);
}

// A press made while the question did not show yet answers nothing: Ctrl+N
// with unsaved work and a press where Confirm (or Cancel) will show, in one
// frame, leave the question open and the project as it was.
inline void expect_a_press_made_before_the_question_showed_answers_nothing() {
    Field_Session s(ORDER_FIELDS[0]);
    one_frame_then_the_rest(s.d, {letters("a")});
    // Where the question's buttons show: asked once and cancelled.
    one_frame_then_the_rest(s.d, {key(KEY_N, KEY_LEFT_CONTROL)});
    s.d.frame();
    ASSERT_TRUE(s.app.show_confirm_overlay);
    const auto yes = centre_of("confirm_yes");
    const auto no = centre_of("confirm_no");
    one_frame_then_the_rest(s.d, {letters("n")});
    frames_until_the_dialog_is_gone(s.d);
    for (const auto& [what, at] : {std::pair{"Confirm", yes}, std::pair{"Cancel", no}}) {
        SCOPED_TRACE(what);
        send(s.d, key(KEY_N, KEY_LEFT_CONTROL));
        press_at(s.d, at);
        s.d.frames(4);
        EXPECT_TRUE(s.app.show_confirm_overlay) << "the press answered the question";
        EXPECT_EQ(s.app.controller.state.story_idea, "a") << "the project was reset";
        EXPECT_EQ(s.app.status_msg, "Confirm reset?");
        // Pressed again now that it shows: that press answers.
        press_at(s.d, at);
        s.d.frames(2);
        EXPECT_FALSE(s.app.show_confirm_overlay);
        if (at == yes) {
            EXPECT_EQ(s.app.controller.state.story_idea, "");
        }
        frames_until_the_dialog_is_gone(s.d);
        s.app.controller.state.story_idea = "a";
        s.app.is_dirty = true;
    }
}

// The window's close request with unsaved work asks before anything, and
// its question takes only what was made while it showed: the keys and
// presses read with the request ("ny", "n", Escape then "y", a press where
// Cancel shows then "y", "y") keep the window, the work and the question,
// typing nothing; "n" made once it showed cancels it, "y" ends the session.
inline void expect_the_close_requests_question_takes_only_what_came_while_it_showed() {
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        bool cancel_pressed = false;  // Cancel pressed before the keys
    };
    const Case cases[] = {
        {"n y", {letters("ny")}},
        {"n", {letters("n")}},
        {"Escape y", {key(KEY_ESCAPE), letters("y")}},
        {"Cancel y", {letters("y")}, true},
        {"y", {letters("y")}},
    };
    for (const bool then_yes : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (then_yes ? ", then y" : ", then n"));
            Field_Session s(ORDER_FIELDS[0]);
            one_frame_then_the_rest(s.d, {letters("a")});
            // Where Cancel shows: asked once and answered no.
            s.d.input().close_asked = true;
            s.d.frame();
            s.d.input().close_asked = false;
            s.d.frame();
            ASSERT_EQ(s.app.pending_confirm, Pending_Confirm_Action::Leave_Session);
            const auto no = centre_of("confirm_no");
            one_frame_then_the_rest(s.d, {letters("n")});
            frames_until_the_dialog_is_gone(s.d);

            s.d.input().close_asked = true;
            if (c.cancel_pressed) press_at(s.d, no);
            for (const Typed& t : c.typed) send(s.d, t);
            bool ended = s.d.frame().end_session;
            s.d.input().close_asked = false;
            for (int i = 0; i < 6; ++i) ended = s.d.frame().end_session || ended;
            EXPECT_FALSE(ended);
            EXPECT_TRUE(s.app.show_confirm_overlay);
            EXPECT_EQ(s.app.pending_confirm, Pending_Confirm_Action::Leave_Session);
            EXPECT_EQ(s.app.controller.state.story_idea, "a") << "nothing made before the question was typed";

            send(s.d, letters(then_yes ? "y" : "n"));
            for (int i = 0; i < 6; ++i) ended = s.d.frame().end_session || ended;
            EXPECT_EQ(ended, then_yes);
            if (!then_yes) {
                EXPECT_EQ(s.app.status_msg, "Cancelled destructive action");
            }
        }
    }
}

// A press and release on a card's Edit and the letters typed after it, in
// one stalled frame or a frame apart: the letters go into the field the
// click opened (the panel prompt, the character description), also when
// the click moves the open prompt from one panel to another.
inline void expect_letters_after_a_click_on_edit_go_into_the_field_it_opened() {
    struct Case {
        const char* what;
        const Order_Field& opened;  // the field open first (the story idea: none on the card)
        const char* first_press;    // a press before, on its own ("": none)
        const char* edit;
        std::int64_t field;
        const char* text;  // the field's text after
        const char* panel;  // the prompt's panel after ("": no prompt open)
    };
    const Case cases[] = {
        {"the panel card's Edit", ORDER_FIELDS[0], "", "btn_panel_edit", 9, "Xabc", "p1"},
        {"the character card's Edit", ORDER_FIELDS[0], "", "btn_char_edit_hero", 8, "Xabc", ""},
        {"the next panel's Edit while a prompt is open", ORDER_FIELDS[2], "panel_row_1", "btn_panel_edit", 9, "Yabc",
         "p2"},
    };
    for (const Case& c : cases) {
        for (const bool one_frame : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (one_frame ? ", in one frame" : ", a frame apart"));
            Field_Session s(c.opened);
            Comic_State& state = s.app.controller.state;
            state.script.pages[0].panels[0].description = "X";
            state.script.pages[0].panels[1].description = "Y";
            state.characters[0].description = "X";
            if (c.opened.index == 0) {
                s.app.controller.active_screen = c.field == 9 ? App_Screen::Panels : App_Screen::Characters;
                s.app.selected_field = NO_FIELD;
                s.d.frames(2);
            }
            if (*c.first_press != '\0') {
                press_element(s.d, c.first_press);
                s.d.frames(3);
            }
            press_element(s.d, c.edit);
            if (!one_frame) s.d.frames(2);
            send(s.d, letters("abc"));
            s.d.frames(4);
            EXPECT_EQ(s.app.selected_field, c.field);
            EXPECT_TRUE(field_has_keyboard(s.app, c.field));
            EXPECT_EQ(s.text(c.field), c.text);
            EXPECT_EQ(s.app.editing_panel_id, c.panel);
            EXPECT_EQ(state.story_idea, "");
        }
    }
}

// An answered question takes no press: a press on a field in the frame
// after the answer (or in the answer's own frame) selects that field, and
// the letters after it go there.
inline void expect_an_answered_question_takes_no_press() {
    for (const bool one_frame : {true, false}) {
        SCOPED_TRACE(one_frame ? "in the answer's frame" : "in the frame after the answer");
        Field_Session s(ORDER_FIELDS[0]);
        s.app.export_path = "out/";
        one_frame_then_the_rest(s.d, {letters("a")});
        const auto export_field = centre_of("field_export");
        one_frame_then_the_rest(s.d, {key(KEY_N, KEY_LEFT_CONTROL)});
        s.d.frame();
        ASSERT_TRUE(s.app.show_confirm_overlay);
        send(s.d, letters("n"));
        if (!one_frame) s.d.frame();
        ASSERT_TRUE(Frame_Driver::element("ConfirmBackdrop").found) << "the dialog fades";
        press_at(s.d, export_field);
        send(s.d, letters("b"));
        s.d.frames(4);
        EXPECT_FALSE(s.app.show_confirm_overlay);
        EXPECT_EQ(s.app.selected_field, 3);
        EXPECT_EQ(s.app.export_path, "out/b");
        EXPECT_EQ(s.app.controller.state.story_idea, "a");
    }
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
        std::vector<Input_Event> events;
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
            for (const Input_Event& e : events) {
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
        for (const Input_Event& e : events) {
            said += e.is_press() ? "press@" + std::to_string(static_cast<int>(e.x)) + " "
                    : e.is_button() ? std::string("release ")
                    : e.is_text()   ? "'" + std::to_string(e.text) + "' "
                                    : "key" + std::to_string(e.key) + " ";
        }
        ASSERT_EQ(fast, slow) << "round " << round << ": " << said;
    }
}

// Random sequences at a question: Y, N and Enter, letters, characters without
// a key of their own, repeats, releases, presses on the dialog's buttons, on
// fields and beside them. In one frame they give what they give one per
// frame, an answer taking the answer keys and dialog presses that follow it
// directly (those go in one frame there too).
inline void expect_answers_in_one_frame_as_one_event_per_frame() {
    Field_Session s(ORDER_FIELDS[0]);
    one_frame_then_the_rest(s.d, {letters("a")});
    std::vector<std::pair<float, float>> points{centre_of("field_idea"), centre_of("field_export")};
    const clay::Element_Data idea = Frame_Driver::element("field_idea");
    points.emplace_back(idea.bounding_box.x + idea.bounding_box.width / 2, idea.bounding_box.y - 4);  // beside
    one_frame_then_the_rest(s.d, {key(KEY_N, KEY_LEFT_CONTROL)});
    s.d.frame();
    const std::size_t yes = points.size();
    points.push_back(centre_of("confirm_yes"));
    points.push_back(centre_of("confirm_no"));
    using Unit = std::vector<Input_Event>;
    const auto letter = [](char c) { return Unit{key_event(KEY_A + (c - 'a')), text_event(c)}; };
    std::mt19937 random(75);
    for (int round = 0; round < 150; ++round) {
        std::vector<Unit> units;
        std::vector<bool> answers;  // the unit answers when a question takes the keys
        const int length = 1 + static_cast<int>(random() % 10);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 9;
            if (pick == 0) units.push_back(letter("yn"[random() % 2]));
            // (Not Escape: with no question open it asks one, and a press after it,
            // made before that question showed, rightly answers nothing.)
            if (pick == 1) units.push_back({key_event(KEY_ENTER)});
            if (pick == 2) units.push_back(letter("bc"[random() % 2]));
            if (pick == 3) units.push_back({text_event(random() % 2 == 0 ? 0xE9 : 'x')});  // no key of its own
            if (pick == 4) units.push_back({key_event(KEY_Y, false, false, false, true), text_event('y')});
            if (pick == 5) units.push_back({button_event(MOUSE_BUTTON_LEFT, true, 5, 5)});
            if (pick >= 6) {
                const std::size_t at = random() % points.size();
                units.push_back({button_event(MOUSE_BUTTON_LEFT, false, points[at].first, points[at].second),
                                 button_event(MOUSE_BUTTON_LEFT, true, points[at].first, points[at].second)});
                answers.resize(units.size() - 1);
                answers.push_back(at >= yes);
                continue;
            }
            answers.resize(units.size() - 1);
            answers.push_back(pick <= 1);
        }
        const auto run = [&](bool one_frame) {
            s.d.set_dt(1.0f / 60.0f);
            s.d.input().event_count = 0;  // what a session that ended left
            s.app.controller.state = Field_Session::project();
            s.app.show_confirm_overlay = false;
            s.app.pending_confirm = Pending_Confirm_Action::None;
            s.d.frames(2);
            frames_until_the_dialog_is_gone(s.d);
            s.app.controller.state.story_idea = "xy";
            s.app.export_path = "e";
            s.app.selected_field = 0;
            s.app.cursor_field = NO_FIELD;
            s.app.controller.active_screen = App_Screen::Story;
            s.app.is_dirty = true;
            one_frame_then_the_rest(s.d, {key(KEY_N, KEY_LEFT_CONTROL)});
            s.d.frame();
            // The fade stands still: a press meets the same dialog however
            // many frames went by.
            s.d.set_dt(0.0f);
            bool ended = false;
            const auto frame = [&] { ended = s.d.frame().end_session || ended; };
            for (std::size_t u = 0; u < units.size() && !ended; ++u) {
                for (const Input_Event& e : units[u]) s.d.add_event(e);
                if (one_frame) continue;
                // An answer's frame takes the answers that follow it directly.
                while (answers[u] && u + 1 < units.size() && answers[u + 1] && s.app.show_confirm_overlay) {
                    for (const Input_Event& e : units[++u]) s.d.add_event(e);
                }
                frame();
            }
            for (int i = 0; i < 40 && !ended && (s.d.input().event_count > 0 || s.d.events_waiting() > 0); ++i) frame();
            if (!ended) frame();
            return std::make_tuple(s.app.controller.state.story_idea, s.app.export_path, s.app.selected_field,
                                   s.app.show_confirm_overlay, s.app.pending_confirm, ended);
        };
        const auto slow = run(false);
        const auto fast = run(true);
        std::string said;
        for (const Unit& unit : units) {
            for (const Input_Event& e : unit) {
                said += e.is_press()    ? "press@" + std::to_string(static_cast<int>(e.x)) + "," +
                                           std::to_string(static_cast<int>(e.y)) + " "
                        : e.is_button() ? std::string("release ")
                        : e.is_text()   ? "'" + std::to_string(e.text) + "' "
                                        : "key" + std::to_string(e.key) + (e.repeat ? "(repeat) " : " ");
            }
        }
        ASSERT_EQ(fast, slow) << "round " << round << ": " << said;
    }
}

// A press that waits behind a key that switched screens clicks what lay
// under it on the screen it was made on, never what the next screen shows
// there: on the Panels screen, Alt+1 (the Story screen) and a press on the
// second panel's row, in one frame, select no field (the row it lay on is
// gone); one a frame, the press lands on the story idea's field.
inline void expect_a_press_behind_a_screen_key_clicks_what_lay_under_it_before() {
    for (const bool one_frame : {true, false}) {
        SCOPED_TRACE(one_frame ? "in one frame" : "a frame each");
        Field_Session s(ORDER_FIELDS[0]);
        s.app.controller.active_screen = App_Screen::Panels;
        s.d.frames(3);
        const auto row = centre_of("panel_row_1");
        send(s.d, key(KEY_ONE, KEY_LEFT_ALT));
        if (!one_frame) s.d.frames(2);
        press_at(s.d, row);
        s.d.frames(4);
        EXPECT_EQ(s.app.controller.active_screen, App_Screen::Story);
        EXPECT_EQ(s.app.selected_field == 0, !one_frame) << "the story idea's field, which the press was not made on";
        EXPECT_EQ(s.app.summary_opts.panel_cursor, 0);
    }
}

// Random sequences of what a user does in a low window (1280 x 600, whose
// Story workspace scrolls), with unsaved work: letters, the answer keys,
// Tab and F1, Alt+1 and Alt+4 (the Story and Panels screens), Ctrl+S and
// Ctrl+N, presses on the fields, on the bottom bar's New, Open, Save and
// autosave switch, on the question's buttons and beside them, on the
// Panels screen's cards, wheel notches and the window's close request.
// Sent in batches, each read by one stalled frame, and once one act a
// frame: both end with the same texts, screen, question, panel selection,
// status and saved file. A stalled frame's events were all made while one
// picture showed, and a question takes only what was made while it
// showed, so the batches split where the slow run showed another picture
// to them (event_batches.h): where a question opened, closed or changed,
// where a press or notch met other elements, at the close request.
inline void expect_batches_of_one_stalled_frame_as_one_event_per_frame() {
    constexpr int W = 1280;
    constexpr int H = 600;
    const std::string saved = "batches.comic.json";
    struct Session {
        Scoped_Fake_Platform platform;
        GUI_App_State app;
        Frame_Driver d;
        Session() : app(new_gui_app_state(scripted(4, 3), 0.0)), d(app, W, H) {
            app.autosave_enabled = false;
            app.controller.active_screen = App_Screen::Story;
            app.selected_field = 0;
            d.frames(40);  // the sidebar at rest
            // The fades stand still: a question shows the same dialog and
            // leaves at once, however many frames each run takes.
            d.set_dt(0.0f);
            d.frames(2);
        }
    };
    // The window's points the acts aim at, from the layouts they lie in.
    std::vector<Vector2> points;
    {
        Session s;
        const auto add = [&](const char* label, float dx = 0, float dy = 0) {
            const clay::Element_Data e = Frame_Driver::element(label);
            ASSERT_TRUE(e.found) << label;
            points.push_back({e.bounding_box.x + e.bounding_box.width / 2 + dx, e.bounding_box.y + e.bounding_box.height / 2 + dy});
        };
        for (const char* label : {"field_idea", "field_export", "field_project", "btn_new", "btn_open", "btn_save",
                                  "btn_autosave_toggle"}) {
            add(label);
        }
        s.app.is_dirty = true;
        one_frame_then_the_rest(s.d, {key(KEY_N, KEY_LEFT_CONTROL)});
        s.d.frame();
        ASSERT_TRUE(s.app.show_confirm_overlay);
        add("confirm_yes");
        add("confirm_no");
        add("ConfirmCard", 0, -30);  // on the question's card, beside its buttons
        one_frame_then_the_rest(s.d, {letters("n")});
        s.app.controller.active_screen = App_Screen::Panels;
        s.d.frames(2);
        for (const char* label : {"panel_row_0", "panel_row_1", "panel_row_4", "panel_row_10"}) add(label);
    }
    if (::testing::Test::HasFatalFailure()) return;

    const auto press = [](Vector2 p) {
        return std::vector<Input_Event>{button_event(MOUSE_BUTTON_LEFT, false, p.x, p.y),
                                        button_event(MOUSE_BUTTON_LEFT, true, p.x, p.y)};
    };
    const auto typed = [](const Typed& t) {
        std::vector<Input_Event> out;
        if (*t.letters != '\0') {
            out.push_back(key_event(key_of_character(*t.letters)));
            out.push_back(text_event(*t.letters));
        }
        if (t.key != KEY_NULL) {
            out.push_back(key_event(t.key, t.modifier == KEY_LEFT_CONTROL, t.modifier == KEY_LEFT_ALT));
        }
        return out;
    };
    std::mt19937 random(81);
    for (int round = 0; round < 100; ++round) {
        std::vector<User_Act> acts;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 16;
            User_Act act;
            if (pick <= 1) act.events = typed(letters(random() % 2 == 0 ? "a" : "b"));
            if (pick == 2) act.events = typed(letters(random() % 2 == 0 ? "y" : "n"));
            if (pick == 3) act.events = typed(key(random() % 2 == 0 ? KEY_ENTER : KEY_ESCAPE));
            if (pick == 4) act.events = typed(key(random() % 2 == 0 ? KEY_TAB : KEY_F1));
            if (pick == 5) act.events = typed(key(random() % 2 == 0 ? KEY_ONE : KEY_FOUR, KEY_LEFT_ALT));
            if (pick == 6) act.events = typed(key(random() % 2 == 0 ? KEY_S : KEY_N, KEY_LEFT_CONTROL));
            if (pick >= 7 && pick <= 11) act.events = press(points[random() % points.size()]);
            if (pick == 12 || pick == 13) {
                const Vector2 at = points[random() % points.size()];
                act.events = {wheel_event(0.0f, random() % 2 == 0 ? 1.0f : -1.0f, at.x, at.y)};
            }
            if (pick == 14) act.close = true;
            if (pick == 15) act.events = typed(letters("a"));
            acts.push_back(std::move(act));
        }
        const std::vector<Vector2> at = act_points(acts);

        std::unique_ptr<Session> s;
        bool ended = false;
        const auto fresh = [&] {
            std::filesystem::remove(saved);
            s.reset();
            s = std::make_unique<Session>();
            s->app.project_path = saved;
            s->app.controller.state.story_idea = "i";
            s->app.is_dirty = true;
            s->d.frame();
            ended = false;
        };
        // One frame with the events (then the frames that take what it left).
        const auto frame_with = [&](const std::vector<Input_Event>& events, bool close) {
            for (const Input_Event& e : events) s->d.add_event(e);
            s->d.input().close_asked = close;
            ended = s->d.frame().end_session;
            s->d.input().close_asked = false;
            for (int i = 0; i < 40 && !ended && (s->d.input().event_count > 0 || s->d.events_waiting() > 0); ++i) {
                ended = s->d.frame().end_session;
            }
        };
        const auto question = [&] {
            const GUI_App_State& a = s->app;
            return Question_On_Screen{a.show_confirm_overlay && a.question_shown.at != 0, static_cast<int>(a.pending_confirm),
                                      a.confirm_leaves_keys_to_field};
        };
        const auto outcome = [&] {
            if (!ended) s->d.frame();
            const GUI_App_State& a = s->app;
            const Result<Comic_State> file = load_project(saved);
            return std::make_tuple(a.controller.state.story_idea, a.export_path, a.project_path, a.selected_field,
                                   a.controller.active_screen, a.summary_opts.panel_cursor, a.show_confirm_overlay,
                                   a.pending_confirm, a.is_dirty, a.autosave_enabled, a.status_msg, ended,
                                   file.is_ok() ? file.value.story_idea : std::string("(none)"));
        };

        // Slowly: one act a frame, noting what the window showed for each.
        fresh();
        std::vector<Act_Screen> seen;
        for (std::size_t i = 0; i < acts.size() && !ended; ++i) {
            seen.push_back({question(), unders_at(at, [&](Vector2 p, Under_Point& under) {
                                record_under_point(*s->app.pictures.latest(), {}, p, under);
                            })});
            frame_with(acts[i].events, acts[i].close);
        }
        const auto slow = outcome();

        // In batches, each in one stalled frame.
        fresh();
        for (const auto& [first, last] : act_batches(acts, seen)) {
            std::vector<Input_Event> events;
            for (std::size_t i = first; i < last; ++i) events.insert(events.end(), acts[i].events.begin(), acts[i].events.end());
            frame_with(events, acts[first].close);
            if (ended) break;
        }
        const auto fast = outcome();
        s.reset();
        ASSERT_EQ(fast, slow) << "round " << round << ": " << describe_acts(acts);
    }
    std::filesystem::remove(saved);
}

}  // namespace inkloom::test
