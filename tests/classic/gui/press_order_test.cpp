// inkloom-classic's presses take their place among a frame's keys and
// characters: a press waits for the keys a shortcut put off before it; Y and
// N (or the dialog's buttons) in one frame cancel the question; any sequence
// of characters, field keys and presses gives in one frame what one event
// per frame gives. A number-row key that types another character than its
// digit (a French layout's é, è, ç, à) is typing, never a screen key; a "/"
// after the repeat of a key that types nothing is a stroke of the help key;
// a keypad Enter that answers leaves the character after it to typing.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "adapters/storage.h"
#include "classic/gui/controls.h"
#include "classic/gui/press_targets.h"
#include "classic_frames.h"
#include "gui/sample_projects.h"
#include "support/event_batches.h"

namespace inkloom {
namespace {

using Events = std::vector<Input_Event>;

// Each character with its key, as the window reports a letter key; `key`
// is the key of the number row or the letter the layout types it with.
Events key_and_character(int key, std::int32_t character) { return {key_event(key), text_event(character)}; }
Events letters(const std::string& ascii) {
    Events out;
    for (const char c : ascii) {
        const int key = c >= 'a' && c <= 'z' ? KEY_A + (c - 'a') : c == ' ' ? KEY_SPACE : KEY_NULL;
        if (key != KEY_NULL) out.push_back(key_event(key));
        out.push_back(text_event(static_cast<unsigned char>(c)));
    }
    return out;
}
Events press_on(const Rectangle& r) {
    const float x = r.x + r.width / 2;
    const float y = r.y + r.height / 2;
    return {button_event(MOUSE_BUTTON_LEFT, false, x, y), button_event(MOUSE_BUTTON_LEFT, true, x, y)};
}
Events seq(std::initializer_list<Events> parts) {
    Events out;
    for (const Events& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
Frame_Input frame_of(const Events& events) {
    Frame_Input in = test::classic_frame();
    for (const Input_Event& e : events) in.add_event(e);
    return in;
}

using Classic_Press_Order = test::Classic_Frame_Test;

TEST_F(Classic_Press_Order, APressWaitsForTheKeysPutOffBeforeIt) {
    platform.state().clipboard = "CLIP";
    win.selected_field = 0;
    win.controller.state.story_idea.clear();
    win.controller.state.story_genre = "noir";
    const Rectangle genre = classic::field_rect(controls(), 1);
    const Frame_Input in = frame_of(seq({letters("ab"), {key_event(KEY_V, true)}, letters("cd"), press_on(genre)}));
    const classic::Classic_Frame_Step first = run_one(in);
    EXPECT_EQ(first.events_taken, 5u) << "Ctrl+V ends the frame's share";
    EXPECT_EQ(win.selected_field, 0);
    run(test::rest_of_frame(in, first.events_taken));
    EXPECT_EQ(win.controller.state.story_idea, "abCLIPcd");
    EXPECT_EQ(win.controller.state.story_genre, "noir");
    EXPECT_EQ(win.selected_field, 1) << "the press selected the genre after the letters";
}

TEST_F(Classic_Press_Order, YesAndNoInOneFrameCancel) {
    const classic::Classic_Controls c = controls();
    struct Case {
        const char* what;
        Events answer;
    };
    const Case cases[] = {
        {"y n", letters("yn")},
        {"n y", letters("ny")},
        {"Enter Escape", {key_event(KEY_ENTER), key_event(KEY_ESCAPE)}},
        {"keypad Enter n", seq({{key_event(KEY_KP_ENTER)}, letters("n")})},
        {"y then the Cancel button", seq({letters("y"), press_on(c.confirm_no_btn)})},
        {"the Confirm button then n", seq({press_on(c.confirm_yes_btn), letters("n")})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        win.selected_field = 0;
        win.controller.state.story_idea = "a";
        win.is_dirty = true;
        run(test::key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
        ASSERT_TRUE(win.show_confirm_overlay);
        run(frame_of(seq({k.answer, letters("b")})));
        EXPECT_FALSE(win.show_confirm_overlay);
        EXPECT_EQ(win.status_msg, "Cancelled destructive action");
        EXPECT_EQ(win.controller.state.story_idea, "ab") << "the project was kept";
    }
    // Y alone still resets.
    run(test::key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
    run(frame_of(letters("y")));
    EXPECT_EQ(win.status_msg, "Reset project");
    EXPECT_EQ(win.controller.state.story_idea, "");
}

// A press made while the question did not show yet answers nothing: Ctrl+N
// with unsaved work and a press where Confirm (or Cancel) will show, in one
// frame, leave the question open and the project as it was; pressed again
// once it shows, the button answers.
TEST_F(Classic_Press_Order, APressMadeBeforeTheQuestionShowedAnswersNothing) {
    const classic::Classic_Controls c = controls();
    for (const Rectangle& button : {c.confirm_yes_btn, c.confirm_no_btn}) {
        win.selected_field = 0;
        win.controller.state.story_idea = "a";
        win.is_dirty = true;
        run(frame_of(seq({{key_event(KEY_N, true)}, press_on(button)})));
        EXPECT_TRUE(win.show_confirm_overlay) << "the press answered the question";
        EXPECT_EQ(win.controller.state.story_idea, "a");
        EXPECT_EQ(win.status_msg, "Confirm reset?");
        run(frame_of(press_on(button)));
        EXPECT_FALSE(win.show_confirm_overlay);
        EXPECT_EQ(win.controller.state.story_idea, button.x == c.confirm_yes_btn.x ? "" : "a");
    }
}

// The window's close request with unsaved work asks before anything, and
// its question takes only what was made while it showed: the keys and
// presses read with the request ("ny", "n", Escape then "y", Cancel's place
// then "y", "y") keep the window, the work and the question, typing
// nothing; "n" made once it showed cancels, "y" ends the session.
TEST_F(Classic_Press_Order, TheCloseRequestsQuestionTakesOnlyWhatCameWhileItShowed) {
    const classic::Classic_Controls c = controls();
    struct Case {
        const char* what;
        Events events;
    };
    const Case cases[] = {
        {"n y", letters("ny")},
        {"n", letters("n")},
        {"Escape y", seq({{key_event(KEY_ESCAPE)}, letters("y")})},
        {"Cancel y", seq({press_on(c.confirm_no_btn), letters("y")})},
        {"y", letters("y")},
    };
    for (const bool then_yes : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.what) + (then_yes ? ", then y" : ", then n"));
            win.selected_field = 0;
            win.controller.state.story_idea = "a";
            win.is_dirty = true;
            Frame_Input in = frame_of(k.events);
            in.close_asked = true;
            EXPECT_FALSE(run(in).end_session);
            EXPECT_TRUE(win.show_confirm_overlay);
            EXPECT_EQ(win.pending_confirm_action, Pending_Confirm_Action::Leave_Session);
            EXPECT_EQ(win.controller.state.story_idea, "a") << "nothing made before the question was typed";
            EXPECT_EQ(run(frame_of(letters(then_yes ? "y" : "n"))).end_session, then_yes);
            EXPECT_FALSE(win.show_confirm_overlay);
            if (!then_yes) {
                EXPECT_EQ(win.status_msg, "Cancelled destructive action");
            }
            win.show_confirm_overlay = false;
            win.pending_confirm_action = Pending_Confirm_Action::None;
        }
    }
}

// Random sequences at a question: answer keys, letters, characters without
// a key of their own, repeats, releases, presses on the dialog's buttons, on
// fields and beside them. In one frame they give what they give one per
// frame, an answer taking the answer keys and dialog presses that follow it
// directly (those go in one frame there too).
TEST_F(Classic_Press_Order, AnswersInOneFrameAsOneEventPerFrame) {
    const classic::Classic_Controls c = controls();
    std::vector<Events> presses;
    for (std::int64_t field = 0; field < 4; ++field) presses.push_back(press_on(classic::field_rect(c, field)));
    const Rectangle idea = classic::field_rect(c, 0);
    presses.push_back(press_on(Rectangle{idea.x, idea.y - 40, idea.width, 20}));  // beside
    const std::size_t yes = presses.size();
    presses.push_back(press_on(c.confirm_yes_btn));
    presses.push_back(press_on(c.confirm_no_btn));
    std::mt19937 random(75);
    for (int round = 0; round < 200; ++round) {
        std::vector<Events> units;
        std::vector<bool> answers;  // the unit answers while the question shows
        const int length = 1 + static_cast<int>(random() % 10);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 9;
            bool answer = false;
            if (pick == 0) {
                units.push_back(letters(random() % 2 == 0 ? "y" : "n"));
                answer = true;
            } else if (pick == 1) {
                units.push_back({key_event(random() % 2 == 0 ? KEY_ENTER : KEY_ESCAPE)});
                answer = true;
            } else if (pick == 2) {
                units.push_back(letters(random() % 2 == 0 ? "b" : "c"));
            } else if (pick == 3) {
                units.push_back({text_event(random() % 2 == 0 ? 0xE9 : 'x')});  // no key of its own
            } else if (pick == 4) {
                units.push_back({key_event(KEY_Y, false, false, false, true), text_event('y')});
            } else if (pick == 5) {
                units.push_back({button_event(MOUSE_BUTTON_LEFT, true, 5, 5)});
            } else {
                const std::size_t at = random() % presses.size();
                units.push_back(presses[at]);
                answer = at >= yes;
            }
            answers.push_back(answer);
        }
        const auto result = [&](bool one_frame) {
            win.show_confirm_overlay = false;
            win.selected_field = 0;
            win.controller.active_screen = App_Screen::Story;
            win.controller.state.story_idea = "i";
            win.export_path = "e";
            win.is_dirty = true;
            run(test::key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
            bool ended = false;
            if (one_frame) {
                Events all;
                for (const Events& u : units) all.insert(all.end(), u.begin(), u.end());
                ended = run(frame_of(all)).end_session;
            } else {
                for (std::size_t u = 0; u < units.size() && !ended; ++u) {
                    Events frame = units[u];
                    // An answer's frame takes the answers that follow it directly.
                    while (answers[u] && u + 1 < units.size() && answers[u + 1] && win.show_confirm_overlay) {
                        frame.insert(frame.end(), units[u + 1].begin(), units[u + 1].end());
                        ++u;
                    }
                    ended = run(frame_of(frame)).end_session;
                }
            }
            return std::make_tuple(win.controller.state.story_idea, win.export_path, win.selected_field,
                                   win.show_confirm_overlay, win.pending_confirm_action, ended);
        };
        const auto slow = result(false);
        const auto fast = result(true);
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

// A keypad Enter that answers brings no character: one that comes after it
// without a key of its own is typing.
TEST_F(Classic_Press_Order, AKeypadEnterThatAnswersLeavesTheNextCharacterToTyping) {
    win.selected_field = 0;
    win.controller.state.story_idea = "a";
    win.is_dirty = true;
    run(test::key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
    ASSERT_TRUE(win.show_confirm_overlay);
    run(frame_of({key_event(KEY_KP_ENTER), text_event('x')}));
    EXPECT_EQ(win.status_msg, "Reset project");
    EXPECT_EQ(win.controller.state.story_idea, "x");
}

// A French layout: é, è, ç and à are the unshifted keys of 2, 7, 9 and 0,
// "&" that of 1. Typed into a field they are typing (beyond ASCII: dropped)
// and switch no screen; Shift+é's "2" still does both. On US-international
// Shift+6 is a dead circumflex: it brings no character of its own and
// composes with the next key ("ê", or "^" with the space bar), so it is
// typing too, while the plain 6 switches to its screen.
TEST_F(Classic_Press_Order, AFrenchNumberRowTypesAndSwitchesNoScreen) {
    win.controller.state = test::laid_out(test::scripted(1, 2));  // the Script and Bubbles screens may open
    struct Case {
        const char* what;
        Events typed;
        const char* idea;
        App_Screen screen;
    };
    const Case cases[] = {
        {"été", seq({key_and_character(KEY_TWO, 0xE9), letters("t"), key_and_character(KEY_TWO, 0xE9)}), "t",
         App_Screen::Story},
        {"Xété à",
         seq({{key_event(KEY_X, false, false, true), text_event('X')}, key_and_character(KEY_TWO, 0xE9), letters("t"),
              key_and_character(KEY_TWO, 0xE9), letters(" "), key_and_character(KEY_ZERO, 0xE0)}),
         "Xt ", App_Screen::Story},
        {"è ç &", seq({key_and_character(KEY_SEVEN, 0xE8), key_and_character(KEY_NINE, 0xE7),
                       key_and_character(KEY_ONE, '&')}),
         "&", App_Screen::Story},
        {"Shift+é: 2", {key_event(KEY_TWO, false, false, true), text_event('2')}, "2", App_Screen::Script},
        {"6", key_and_character(KEY_SIX, '6'), "6", App_Screen::Bubbles},
        {"dead circumflex, then e", {key_event(KEY_SIX, false, false, true), key_event(KEY_E), text_event(0xEA)}, "",
         App_Screen::Story},
        {"dead circumflex, then the space bar",
         {key_event(KEY_SIX, false, false, true), key_event(KEY_SPACE), text_event('^')}, "^", App_Screen::Story},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win.selected_field = 0;
        // In one frame, and one key (with its character) per frame.
        for (const bool one_frame : {true, false}) {
            win.controller.active_screen = App_Screen::Story;
            win.controller.state.story_idea.clear();
            if (one_frame) {
                run(frame_of(c.typed));
            } else {
                for (std::size_t i = 0; i < c.typed.size(); ++i) {
                    Events one{c.typed[i]};
                    if (c.typed[i].is_key() && i + 1 < c.typed.size() && c.typed[i + 1].is_text()) one.push_back(c.typed[++i]);
                    run(frame_of(one));
                }
            }
            EXPECT_EQ(win.controller.state.story_idea, c.idea) << (one_frame ? "one frame" : "slowly");
            EXPECT_EQ(win.controller.active_screen, c.screen);
        }
    }
}

// A "/" right after the repeat of a key that types nothing (Enter,
// Backspace, an arrow, Home, End) strikes the help key; after the repeat of
// the slash key itself it is that key held.
TEST_F(Classic_Press_Order, ASlashAfterTheRepeatOfAnotherKeyIsAStroke) {
    for (const int held : {KEY_ENTER, KEY_BACKSPACE, KEY_LEFT, KEY_HOME, KEY_END}) {
        SCOPED_TRACE(held);
        win.show_help_overlay = false;
        run(frame_of({key_event(held), key_event(held, false, false, false, true), text_event('/')}));
        EXPECT_TRUE(win.show_help_overlay);
    }
    win.show_help_overlay = false;
    run(frame_of({key_event(KEY_SLASH), text_event('/'), key_event(KEY_SLASH, false, false, false, true),
                  text_event('/')}));
    EXPECT_TRUE(win.show_help_overlay) << "the held slash key strikes once";
}

// Random sequences of characters, field keys and presses on the fields and
// beside them: one frame gives the texts and field that one event per frame
// gives.
TEST_F(Classic_Press_Order, OneFrameWithPressesAsOneEventPerFrame) {
    const classic::Classic_Controls c = controls();
    std::vector<Events> presses;
    for (std::int64_t field = 0; field < 4; ++field) presses.push_back(press_on(classic::field_rect(c, field)));
    const Rectangle idea = classic::field_rect(c, 0);
    presses.push_back(press_on(Rectangle{idea.x, idea.y - 40, idea.width, 20}));  // beside
    const int keys[] = {KEY_BACKSPACE, KEY_TAB, KEY_F1, KEY_F2, KEY_F3};
    const std::int32_t characters[] = {'a', 'b', '5', ' ', 0xE9};
    std::mt19937 random(71);
    for (int round = 0; round < 150; ++round) {
        Events events;
        const int length = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 5;
            if (pick < 2) {
                events.push_back(text_event(characters[random() % std::size(characters)]));
            } else if (pick < 4) {
                events.push_back(key_event(keys[random() % std::size(keys)]));
            } else {
                const Events& p = presses[random() % presses.size()];
                events.insert(events.end(), p.begin(), p.end());
            }
        }
        const auto result = [&](bool one_frame) {
            win.selected_field = 0;
            win.controller.active_screen = App_Screen::Story;
            win.controller.state.story_idea = "i";
            win.controller.state.story_genre = "g";
            win.controller.state.target_audience = "u";
            win.export_path = "e";
            if (one_frame) {
                run(frame_of(events));
            } else {
                for (const Input_Event& e : events) run(frame_of({e}));
            }
            return std::make_tuple(win.controller.state.story_idea, win.controller.state.story_genre,
                                   win.controller.state.target_audience, win.export_path, win.selected_field);
        };
        const auto slow = result(false);
        const auto fast = result(true);
        ASSERT_EQ(fast, slow) << "round " << round;
    }
}

// A press that waits behind a key that switched screens acts on what lay
// under it on the screen it was made on: "4" (the Panels screen) and a
// press on the Script screen's next-page step, in one frame, step the
// script's pages, not the panels whose step the Panels screen draws there;
// one a frame, the press steps the panels.
TEST_F(Classic_Press_Order, APressBehindAScreenKeyActsOnWhatLayUnderItBefore) {
    // The step's top edge: the row lies at the foot of the window.
    const Rectangle step = controls().summary_next_btn;
    const Events on_step = {button_event(MOUSE_BUTTON_LEFT, false, step.x + step.width / 2, step.y + 4),
                            button_event(MOUSE_BUTTON_LEFT, true, step.x + step.width / 2, step.y + 4)};
    for (const bool one_frame : {true, false}) {
        SCOPED_TRACE(one_frame ? "in one frame" : "a frame each");
        win.controller.state = test::laid_out(test::scripted(3, 2));
        win.controller.active_screen = App_Screen::Script;
        win.summary_opts = {};
        run(test::classic_frame());
        if (one_frame) {
            run(frame_of(seq({key_and_character(KEY_FOUR, '4'), on_step})));
        } else {
            run(frame_of(key_and_character(KEY_FOUR, '4')));
            run(frame_of(on_step));
        }
        EXPECT_EQ(win.controller.active_screen, App_Screen::Panels);
        EXPECT_EQ(win.summary_opts.script_page_cursor, one_frame ? 1 : 0);
        EXPECT_EQ(win.summary_opts.panel_cursor, one_frame ? 0 : 1);
    }
}

// Random sequences of what a user does in a low window (1280 x 720, whose
// main column scrolls): letters, digits that switch screens, the answer
// keys, Tab, Ctrl+S, Ctrl+N, the help key, presses on the fields, on the
// Actions card's New, Save, Open and Help, on the question's buttons and
// beside them, on the panel card's rows, wheel notches and the window's
// close request, with unsaved work (so that New, Open and the close request
// ask). Sent in batches of one stalled frame each, and once one act a
// frame: both end alike, the saved project too. A stalled frame's events
// were all made while one picture showed, and a question takes only what
// was made while it showed, so the batches split where the slow run showed
// another picture to them (event_batches.h): where a question opened,
// closed or changed, where a press or notch met other parts, at the close
// request.
TEST_F(Classic_Press_Order, BatchesOfOneStalledFrameAsOneEventPerFrame) {
    constexpr int W = 1280;
    constexpr int H = 720;
    const classic::Classic_Frame_Values top = classic::frame_geometry(W, H, 0);
    const classic::Classic_Frame_Values end = classic::frame_geometry(W, H, top.max_scroll);
    const classic::Classic_Controls c = classic::build_controls(top);
    const classic::Classic_Controls ce = classic::build_controls(end);
    const auto centre = [](const Rectangle& r) { return Vector2{r.x + r.width / 2, r.y + r.height / 2}; };
    const std::vector<Vector2> points = {
        centre(c.idea_rec), centre(c.genre_rec), centre(c.export_rec), centre(c.new_btn), centre(c.save_btn),
        centre(c.open_btn), centre(c.help_btn), centre(c.confirm_yes_btn), centre(c.confirm_no_btn),
        {c.confirm_yes_btn.x, c.confirm_yes_btn.y - 60},  // on the question's card, beside its buttons
        centre(ce.save_btn),                                // Save once the column is scrolled to its end
        {static_cast<float>(end.log_x + 60), static_cast<float>(end.lower_y + 146 + 9)},       // a panel row there
        {static_cast<float>(end.log_x + 60), static_cast<float>(end.lower_y + 146 + 18 + 9)},  // the next row
    };
    const auto press = [](Vector2 p) {
        return Events{button_event(MOUSE_BUTTON_LEFT, false, p.x, p.y), button_event(MOUSE_BUTTON_LEFT, true, p.x, p.y)};
    };
    const Comic_State project = test::laid_out(test::scripted(2, 3));
    const std::string saved = "p.comic.json";

    std::mt19937 random(81);
    for (int round = 0; round < 150; ++round) {
        std::vector<test::User_Act> acts;
        const int length = 1 + static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % 16;
            test::User_Act act;
            if (pick <= 1) act.events = letters(random() % 2 == 0 ? "a" : "b");
            if (pick == 2) act.events = letters(random() % 2 == 0 ? "y" : "n");
            if (pick == 3) act.events = {key_event(random() % 2 == 0 ? KEY_ENTER : KEY_ESCAPE)};
            if (pick == 4) act.events = key_and_character(random() % 2 == 0 ? KEY_ONE : KEY_FOUR, random() % 2 == 0 ? '1' : '4');
            if (pick == 5) act.events = {key_event(KEY_TAB)};
            if (pick == 6) act.events = {key_event(KEY_S, true)};
            if (pick == 7) act.events = {key_event(KEY_N, true)};
            if (pick == 8) act.events = {key_event(KEY_SLASH), text_event('/')};
            if (pick >= 9 && pick <= 12) act.events = press(points[random() % points.size()]);
            if (pick == 13 || pick == 14) {
                const Vector2 at = points[random() % points.size()];
                act.events = {wheel_event(0.0f, random() % 2 == 0 ? 1.0f : -1.0f, at.x, at.y)};
            }
            if (pick == 15) act.close = true;
            acts.push_back(std::move(act));
        }
        // The acts of a key and its character belong together: a digit's
        // character is the one it types.
        for (test::User_Act& act : acts) {
            if (act.events.size() == 2 && act.events[0].is_key() && act.events[1].is_text() &&
                act.events[0].key >= KEY_ZERO && act.events[0].key <= KEY_NINE) {
                act.events[1].text = '0' + (act.events[0].key - KEY_ZERO);
            }
        }
        const std::vector<Vector2> at = test::act_points(acts);

        const auto fresh = [&] {
            std::filesystem::remove(saved);
            win = classic::new_classic_window(project, 0.0);
            win.autosave_enabled = false;
            win.project_path = saved;
            win.controller.state.story_idea = "i";
            win.is_dirty = true;
            run(test::classic_frame(W, H));
        };
        const auto question = [&] {
            return test::Question_On_Screen{win.show_confirm_overlay && win.question_shown.at != 0,
                                            static_cast<int>(win.pending_confirm_action), false};
        };
        const auto frame_with = [&](const Events& events, bool close) {
            Frame_Input in = test::classic_frame(W, H);
            for (const Input_Event& e : events) in.add_event(e);
            in.close_asked = close;
            return run(in).end_session;
        };
        const auto outcome = [&](bool ended) {
            const Result<Comic_State> file = load_project(saved);
            return std::make_tuple(win.controller.state.story_idea, win.controller.state.story_genre, win.export_path,
                                   win.selected_field, win.controller.active_screen, win.main_scroll,
                                   win.summary_opts.panel_cursor, win.show_help_overlay, win.show_confirm_overlay,
                                   win.pending_confirm_action, win.is_dirty, win.status_msg, ended,
                                   file.is_ok() ? file.value.story_idea : std::string("(none)"));
        };

        // Slowly: one act a frame, noting what the window showed for each.
        fresh();
        std::vector<test::Act_Screen> seen;
        bool ended = false;
        for (std::size_t i = 0; i < acts.size() && !ended; ++i) {
            seen.push_back({question(), test::unders_at(at, [&](Vector2 p, Under_Point& under) {
                                const classic::Shown_Frame& shown = *win.shown.latest();
                                classic::classic_under_point(shown, shown.scroll, p, under);
                            })});
            ended = frame_with(acts[i].events, acts[i].close);
        }
        const auto slow = outcome(ended);

        // In batches, each in one stalled frame.
        fresh();
        ended = false;
        for (const auto& [first, last] : test::act_batches(acts, seen)) {
            Events events;
            for (std::size_t i = first; i < last; ++i) events.insert(events.end(), acts[i].events.begin(), acts[i].events.end());
            ended = frame_with(events, acts[first].close);
            if (ended) break;
        }
        const auto fast = outcome(ended);
        ASSERT_EQ(fast, slow) << "round " << round << ": " << test::describe_acts(acts);
    }
    std::filesystem::remove(saved);
}

}  // namespace
}  // namespace inkloom
