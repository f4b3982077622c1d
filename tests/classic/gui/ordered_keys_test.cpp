// inkloom-classic acts on a frame's keys and typed characters in the order
// they came, as if typed slowly: a character goes to the field that has the
// keyboard at its place, an editing key edits it there, and a key that moves
// the keyboard acts at its place. A frame takes at most a snapshot's events;
// the rest wait, in order. AltGr types; Left Alt+digit switches screens. A
// field typed into, and the idea field picked again with F1, comes into view.

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "classic/gui/keys.h"
#include "classic_frames.h"
#include "gui/sample_projects.h"

namespace inkloom {
namespace {

using Events = std::vector<Input_Event>;

Events typed(const std::string& ascii) {
    Events out;
    for (const char c : ascii) out.push_back(text_event(static_cast<unsigned char>(c)));
    return out;
}
Events key(int k, bool ctrl = false, bool alt = false) { return {key_event(k, ctrl, alt)}; }
// A key pressed with AltGr (Right Alt, also with Control: neither is then a
// shortcut modifier, as the key watch records it) and the character it types.
Events altgr(int k, char c) { return {key_event(k, false, false, false, false, true), text_event(c)}; }
// Right Alt itself going down.
Events altgr_down() { return {key_event(KEY_RIGHT_ALT, false, false, false, false, true)}; }
Events seq(std::initializer_list<Events> parts) {
    Events out;
    for (const Events& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Frame_Input frame_of(const Events& events, int w = 1600, int h = 1000) {
    Frame_Input in = test::classic_frame(w, h);
    for (const Input_Event& e : events) in.add_event(e);
    return in;
}

struct Sequence_Case {
    const char* name;
    std::int64_t field;  // selected as the frame begins
    Events events;       // all in one frame
    std::string idea, genre, audience;
    std::int64_t selected;
    App_Screen screen = App_Screen::Story;
    bool help = false;
};
void PrintTo(const Sequence_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Key_Stream : public test::Classic_Frame_Test {
protected:
    // Events the way the window's key watch hands them over: each frame
    // takes at most a snapshot's worth, and those a frame leaves come first
    // in the next.
    void run_stream(const Events& events) {
        std::deque<Input_Event> waiting(events.begin(), events.end());
        while (!waiting.empty()) {
            Frame_Input in = test::classic_frame();
            while (!waiting.empty() && in.add_event(waiting.front())) waiting.pop_front();
            const classic::Classic_Frame_Step step = run_one(in);
            ASSERT_GT(step.events_taken, 0u);
            for (std::size_t i = in.event_count; i > step.events_taken; --i) waiting.push_front(in.events[i - 1]);
        }
    }
};

class Classic_Ordered_Keys : public Classic_Key_Stream, public ::testing::WithParamInterface<Sequence_Case> {};

TEST_P(Classic_Ordered_Keys, OneFrameActsAsIfTypedSlowly) {
    const Sequence_Case& c = GetParam();
    win.controller.state = test::scripted(1, 2);  // the Script screen may open
    win.controller.state.story_idea.clear();
    win.controller.state.story_genre.clear();
    win.controller.state.target_audience.clear();
    win.selected_field = c.field;
    run(frame_of(c.events));
    EXPECT_EQ(win.controller.state.story_idea, c.idea);
    EXPECT_EQ(win.controller.state.story_genre, c.genre);
    EXPECT_EQ(win.controller.state.target_audience, c.audience);
    EXPECT_EQ(win.selected_field, c.selected);
    EXPECT_EQ(win.controller.active_screen, c.screen);
    EXPECT_EQ(win.show_help_overlay, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Classic_Ordered_Keys,
    ::testing::Values(
        Sequence_Case{"BackspaceBetweenLetters", 0, seq({typed("ab"), key(KEY_BACKSPACE), typed("c")}), "ac", "", "", 0},
        Sequence_Case{"TwoBackspacesActTwice", 0,
                      seq({typed("abc"), key(KEY_BACKSPACE), key(KEY_BACKSPACE), typed("d")}), "ad", "", "", 0},
        Sequence_Case{"CtrlBackspaceClearsWhatCameBefore", 0,
                      seq({typed("ab"), key(KEY_BACKSPACE, true), typed("cd")}), "cd", "", "", 0},
        Sequence_Case{"LettersAfterTabGoToTheNextField", 0, seq({typed("ab"), key(KEY_TAB), typed("cd")}), "ab", "cd",
                      "", 1},
        Sequence_Case{"LettersAfterF1GoToTheIdea", 2, seq({typed("ab"), key(KEY_F1), typed("cd")}), "cd", "", "ab", 0},
        Sequence_Case{"LettersAfterF3GoToTheAudience", 0, seq({typed("ab"), key(KEY_F3), typed("cd")}), "ab", "", "cd",
                      2},
        Sequence_Case{"FieldKeysOneAfterAnother", 0,
                      seq({typed("a"), key(KEY_F2), typed("b"), key(KEY_F3), typed("c"), key(KEY_F1), typed("d")}),
                      "ad", "b", "c", 0},
        Sequence_Case{"NothingTypedWhileTheHelpCardShows", 0,
                      seq({typed("a"), key(KEY_SLASH), typed("/x"), key(KEY_ESCAPE), typed("y")}), "ay", "", "", 0},
        Sequence_Case{"LettersAroundAltTwoStayAndTheScriptScreenOpens", 0,
                      seq({typed("ab"), key(KEY_LEFT_ALT, false, true), key(KEY_TWO, false, true), typed("cd")}),
                      "abcd", "", "", 0, App_Screen::Script},
        Sequence_Case{"APlainDigitSwitchesAndIsTyped", 0, seq({key(KEY_TWO), typed("2x")}), "2x", "", "", 0,
                      App_Screen::Script},
        // AltGr+Q, AltGr+8, AltGr+7 on a German layout.
        Sequence_Case{"AltGrTypesAndTheScreenStays", 0,
                      seq({typed("a"), altgr_down(), altgr(KEY_Q, '@'), typed("b"), altgr(KEY_EIGHT, '['), typed("c"),
                           altgr(KEY_SEVEN, '{'), typed("d")}),
                      "a@b[c{d", "", "", 0},
        Sequence_Case{"CtrlAltGrTypesToo", 0,
                      seq({key(KEY_LEFT_CONTROL, true), altgr_down(), altgr(KEY_Q, '@'), altgr(KEY_EIGHT, '['),
                           altgr(KEY_SEVEN, '{')}),
                      "@[{", "", "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

using Classic_Ordered_Save = Classic_Key_Stream;

// Letters typed and then Ctrl+S in one frame are saved, all of them, also
// past what one frame takes (the rest of the letters and the Ctrl+S come in
// the next frames, in order); what is typed after Ctrl+S is not saved.
TEST_F(Classic_Ordered_Save, LettersThenCtrlSSavesThemAll) {
    for (const std::size_t letters : {std::size_t{40}, std::size_t{63}, std::size_t{70}, std::size_t{200}}) {
        SCOPED_TRACE(letters);
        win.selected_field = 0;
        win.controller.state.story_idea.clear();
        win.project_path = dir.file("saved" + std::to_string(letters) + ".comic.json");
        std::string text;
        for (std::size_t i = 0; i < letters; ++i) text += static_cast<char>('a' + i % 26);
        run_stream(seq({typed(text), key(KEY_LEFT_CONTROL, true), key(KEY_S, true), typed("zz")}));
        EXPECT_EQ(win.controller.state.story_idea, text + "zz");
        const Result<Comic_State> saved = load_project(win.project_path);
        ASSERT_TRUE(saved.is_ok()) << saved.error.message;
        EXPECT_EQ(saved.value.story_idea, text);
    }
}

// One frame takes a full snapshot's characters; a key that ends a full
// snapshot waits for the next frame with the character it brings, so a
// slash key and its "/" strike the help card once.
TEST_F(Classic_Ordered_Save, AFullFrameTakesItsCharactersAndLeavesAKeyAtItsEnd) {
    win.selected_field = 0;
    Frame_Input full = frame_of(typed(std::string(FRAME_EVENT_CAPACITY, 'x')));
    EXPECT_EQ(run_one(full).events_taken, FRAME_EVENT_CAPACITY);
    EXPECT_EQ(win.controller.state.story_idea, std::string(FRAME_EVENT_CAPACITY, 'x'));

    win.controller.state.story_idea.clear();
    run_stream(seq({typed(std::string(FRAME_EVENT_CAPACITY - 1, 'y')), key(KEY_SLASH), typed("/")}));
    EXPECT_EQ(win.controller.state.story_idea, std::string(FRAME_EVENT_CAPACITY - 1, 'y'));
    EXPECT_TRUE(win.show_help_overlay);
}

// A key that moves the keyboard ends the frame's share: the frame reports
// how many events it took, and the window gives it the rest next.
TEST_F(Classic_Ordered_Save, AFrameEndsAtAKeyThatMovesTheKeyboard) {
    win.selected_field = 0;
    win.controller.state.story_genre.clear();
    const classic::Classic_Frame_Step step = run_one(frame_of(seq({typed("ab"), key(KEY_TAB), typed("cd")})));
    EXPECT_EQ(step.events_taken, 3u);
    EXPECT_EQ(win.controller.state.story_idea, "ab");
    EXPECT_EQ(win.controller.state.story_genre, "");
    EXPECT_EQ(win.selected_field, 1);
}

constexpr int LOW_W = 1280;
constexpr int LOW_H = 720;

class Classic_Field_Into_View : public test::Classic_Frame_Test {
protected:
    // Scrolls the low window's main column to its end, where the idea field
    // lies under the header.
    void scroll_away() {
        run(test::wheel_at(700, 300, -100.0f, LOW_W, LOW_H));
        ASSERT_GT(win.main_scroll, 0);
        ASSERT_FALSE(shows(field_rect(0)));
    }
    Rectangle field_rect(std::int64_t field) {
        return classic::field_rect(classic::build_controls(classic::frame_geometry(LOW_W, LOW_H, win.main_scroll)),
                                   field);
    }
    static bool shows(const Rectangle& r) {
        return r.y >= static_cast<float>(classic::HEADER_H) && r.y + r.height <= static_cast<float>(LOW_H);
    }
};

TEST_F(Classic_Field_Into_View, TypingIntoAFieldScrolledAwayBringsItIntoView) {
    win.selected_field = 0;
    win.controller.state.story_idea = "lighthouse";
    const struct {
        const char* name;
        Events events;
        std::string idea;
    } edits[] = {
        {"a character", typed("s"), "lighthouses"},
        {"Backspace", key(KEY_BACKSPACE), "lighthouse"},
        {"F1 on the selected idea field", key(KEY_F1), "lighthouse"},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        scroll_away();
        run(frame_of(e.events, LOW_W, LOW_H));
        EXPECT_EQ(win.controller.state.story_idea, e.idea);
        EXPECT_EQ(win.selected_field, 0);
        EXPECT_TRUE(shows(field_rect(0)));
    }
    // A frame without typing leaves the scroll where the wheel put it.
    scroll_away();
    run(test::classic_frame(LOW_W, LOW_H));
    EXPECT_FALSE(shows(field_rect(0)));
}

}  // namespace
}  // namespace inkloom
