// Typing into inkloom-classic's fields on scripted frames: "/" as the help
// key that a second stroke types, the characters read in the same frame as
// a "/" (each where the keyboard is at its place), and Ctrl+V adding the clipboard's text at the end of a field (only
// its digits into the interval field); the characters typed in the frame
// of a click on Save are saved.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "adapters/storage.h"
#include "classic/gui/keys.h"
#include "classic_frames.h"

namespace inkloom {
namespace {

using test::key_frame;
using test::typed_frame;

using Classic_Typing = test::Classic_Frame_Test;

// One event poll of the window: the characters it typed and what the
// slash key did in it, in the window system's order (a key comes right
// before the character it types). A "/" comes with a press of the slash
// key unless the case says otherwise (a layout whose "/" is on another
// key); with slash_repeated the "/" after the first come with its repeats.
struct Poll {
    std::string typed;
    bool slash_pressed = true;
    bool slash_repeated = false;
    bool ctrl = false;  // Ctrl+/ (which types nothing) ends the poll
};

Frame_Input poll_frame(const Poll& p) {
    Frame_Input in = test::classic_frame();
    bool first_slash = true;
    for (const char c : p.typed) {
        if (c == '/') {
            if (p.slash_pressed && first_slash) {
                in.add_event(key_event(KEY_SLASH));
            } else if (p.slash_repeated) {
                in.add_event(key_event(KEY_SLASH, false, false, false, true));
            }
            first_slash = false;
        }
        in.add_event(text_event(static_cast<unsigned char>(c)));
    }
    if (p.slash_repeated) in.keys_down.set(KEY_SLASH);
    if (p.ctrl) {
        in.keys_down.set(KEY_LEFT_CONTROL);
        in.add_event(key_event(KEY_SLASH, true));
    }
    return in;
}

struct Slash_Case {
    const char* name;
    std::int64_t field;
    std::string before;
    std::vector<Poll> polls;
    std::string after;
    bool help_open;
};
void PrintTo(const Slash_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Slash : public test::Classic_Frame_Test, public ::testing::WithParamInterface<Slash_Case> {};

TEST_P(Classic_Slash, TheHelpKeyTypesOnItsSecondStrokeAndLosesNoCharacter) {
    const Slash_Case& c = GetParam();
    win.selected_field = c.field;
    *classic::selected_field_ptr(win, c.field) = c.before;
    for (const Poll& p : c.polls) run(poll_frame(p));
    EXPECT_EQ(classic::selected_field_value(win, c.field), c.after);
    EXPECT_EQ(win.show_help_overlay, c.help_open);
}

INSTANTIATE_TEST_SUITE_P(
    Polls, Classic_Slash,
    ::testing::Values(
        Slash_Case{"KeysOneByOne", classic::CLASSIC_PROJECT_FIELD, "", {{"d"}, {"/"}, {"/"}, {"p"}}, "d/p", false},
        Slash_Case{"FirstStrokeOpensTheCardAndTypesNothing", 3, "out", {{"/"}}, "out", true},
        Slash_Case{"AllInOnePoll", classic::CLASSIC_PROJECT_FIELD, "", {{"d//p"}}, "d/p", false},
        Slash_Case{"PairsOfKeysPerPoll", classic::CLASSIC_PROJECT_FIELD, "", {{"d/"}, {"/p"}}, "d/p", false},
        // Typed fast, "t" and "/" fall into one poll: the "t" is kept.
        Slash_Case{"OutSlashAtSpeed", 3, "", {{"ou"}, {"t/"}}, "out", true},
        // What is typed while the card shows types nothing, in its poll or later,
        // as when typed slowly.
        Slash_Case{"AfterTheOpeningStrokeInItsPoll", 0, "", {{"/ab"}}, "", true},
        Slash_Case{"ClosingStrokeBetweenCharacters", 0, "", {{"/"}, {"x/y"}}, "/y", false},
        Slash_Case{"NothingTypedUnderTheCard", 0, "", {{"/"}, {"x"}, {"/"}}, "/", false},
        // A held slash key repeats "/": only its press strikes.
        Slash_Case{"HeldSlashRepeatsNothing",
                   0,
                   "",
                   {{"/"}, {"//", false, true}, {"/", false, true}},
                   "",
                   true},
        Slash_Case{"PressAndRepeatsInOnePoll", 0, "", {{"///", true, true}}, "", true},
        Slash_Case{"ReleasedAndPressedAgain", 0, "", {{"/"}, {"/", false, true}, {"/"}}, "/", false},
        Slash_Case{"SlashFromAnotherKey", 3, "out", {{"a/b", false}}, "outa", true},
        Slash_Case{"SlashFromAnotherKeyTwice", 3, "out", {{"a//b", false}}, "outa/b", false},
        Slash_Case{"IntervalTakesNoSlash", 6, "2", {{"/"}, {"/5"}}, "25", false},
        Slash_Case{"WithControlTheKeyOnlyToggles", 0, "idea", {{"", true, false, true}}, "idea", true},
        Slash_Case{"WithControlAfterTyping", 0, "idea", {{"s", true, false, true}}, "ideas", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Classic_Typing, SlashKeyWithoutACharacterTogglesTheCard) {
    run(key_frame({KEY_SLASH}));
    EXPECT_TRUE(win.show_help_overlay);
    run(key_frame({KEY_SLASH}));
    EXPECT_FALSE(win.show_help_overlay);
    EXPECT_EQ(win.controller.state.story_idea, "");
}

TEST_F(Classic_Typing, NothingIsTypedUnderTheConfirmationDialog) {
    win.is_dirty = true;
    run(key_frame({KEY_N}, {KEY_LEFT_CONTROL}));
    ASSERT_TRUE(win.show_confirm_overlay);
    Frame_Input in = typed_frame("a/b");
    in.add_event(key_event(KEY_SLASH));
    run(in);
    EXPECT_EQ(win.controller.state.story_idea, "");
    EXPECT_TRUE(win.show_confirm_overlay);
}

// The characters typed before a click on Save, in its frame, are typed
// first: the saved file holds them.
TEST_F(Classic_Typing, TheClickOfAFrameTakesTheTextTypedInIt) {
    win.selected_field = 0;
    win.controller.state.story_idea = "a lighthouse";
    Frame_Input in = test::typed_frame(" at night");
    const Frame_Input click = test::click_frame(controls().save_btn);
    for (std::size_t i = 0; i < click.event_count; ++i) in.add_event(click.events[i]);
    run(in);
    EXPECT_EQ(win.controller.state.story_idea, "a lighthouse at night");
    EXPECT_FALSE(win.is_dirty) << win.status_msg;
    const Result<Comic_State> saved = load_project(win.project_path);
    ASSERT_TRUE(saved.is_ok()) << saved.error.message;
    EXPECT_EQ(saved.value.story_idea, "a lighthouse at night");
}

struct Paste_Case {
    const char* name;
    std::int64_t field;
    std::string before;
    std::optional<std::string> clipboard;
    std::string after;
    std::string status;  // empty: nothing said
    bool dirty;
};
void PrintTo(const Paste_Case& c, std::ostream* os) { *os << c.name; }

class Classic_Paste : public test::Classic_Frame_Test, public ::testing::WithParamInterface<Paste_Case> {};

TEST_P(Classic_Paste, CtrlVAddsTheClipboardAtTheEnd) {
    const Paste_Case& c = GetParam();
    win.selected_field = c.field;
    *classic::selected_field_ptr(win, c.field) = c.before;
    platform.state().clipboard = c.clipboard;
    const std::string status_before = win.status_msg;
    run(key_frame({KEY_V}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(classic::selected_field_value(win, c.field), c.after);
    EXPECT_EQ(win.status_msg, c.status.empty() ? status_before : c.status);
    EXPECT_EQ(win.is_dirty, c.dirty);
}

const std::string TEN_THOUSAND(10000, 'x');
const std::string LONG_PATH(4000, 'p');

INSTANTIATE_TEST_SUITE_P(
    Clipboards, Classic_Paste,
    ::testing::Values(
        Paste_Case{"KeepsTheTypedIdea", 0, "HelloWorld", TEN_THOUSAND, "HelloWorld" + TEN_THOUSAND,
                   "Pasted 10000 characters into the story idea", true},
        Paste_Case{"LineBreaksAndTabsBecomeSpaces", 1, "noir", std::string(" and\r\nsoft\tlight"),
                   "noir and soft light", "Pasted 15 characters into the genre (line breaks and tabs became spaces)",
                   true},
        Paste_Case{"ControlCharactersLeftOut", 2, "", std::string("kids\x01"), "kids",
                   "Pasted 4 characters into the audience (1 control character left out)", true},
        Paste_Case{"OntoAPath", classic::CLASSIC_PROJECT_FIELD, "out/", std::string("p1"), "out/p1",
                   "Pasted 2 characters into the project path", true},
        Paste_Case{"APathRefusesLineBreaks", 3, "out", std::string("a\nb"), "out",
                   "Paste refused: a path cannot hold line breaks or other control characters", false},
        Paste_Case{"APathRefusesItsLimit", 3, LONG_PATH, std::string(100, 'q'), LONG_PATH,
                   "Paste refused: the export path holds at most 4095 bytes", false},
        // The interval field keeps what typing would: digits, within 300 s.
        Paste_Case{"IntervalTakesTheDigits", classic::CLASSIC_INTERVAL_FIELD, "", std::string("45"), "45",
                   "Pasted 2 characters into the autosave interval", true},
        Paste_Case{"IntervalLeavesOutAllButDigits", classic::CLASSIC_INTERVAL_FIELD, "1",
                   std::string("5 s\n\xff\xC3\xA9"), "15",
                   "Pasted 1 character into the autosave interval (5 characters other than digits left out)", true},
        Paste_Case{"IntervalUpToItsBound", classic::CLASSIC_INTERVAL_FIELD, "3", std::string("00"), "300",
                   "Pasted 2 characters into the autosave interval", true},
        Paste_Case{"IntervalRefusesText", classic::CLASSIC_INTERVAL_FIELD, "20", std::string("half a minute"), "20",
                   "Paste refused: the autosave interval takes digits only", false},
        Paste_Case{"IntervalRefusesPassingItsBound", classic::CLASSIC_INTERVAL_FIELD, "20", std::string("30"), "20",
                   "Paste refused: the autosave interval is at most 300 seconds", false},
        Paste_Case{"IntervalRefusesAHugeNumber", classic::CLASSIC_INTERVAL_FIELD, "",
                   std::string(40, '9'), "", "Paste refused: the autosave interval is at most 300 seconds", false},
        Paste_Case{"EmptyClipboard", 0, "idea", std::string(), "idea", "The clipboard holds no text to paste", false},
        Paste_Case{"NoClipboardTextSaysNothing", 0, "idea", std::nullopt, "idea", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Ctrl+Backspace still clears; Backspace takes a pasted character whole.
TEST_F(Classic_Typing, ClearingAndBackspaceAfterAPaste) {
    win.controller.state.story_idea = "caf";
    platform.state().clipboard = "\xC3\xA9";  // é
    run(key_frame({KEY_V}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.controller.state.story_idea, "caf\xC3\xA9");
    run(key_frame({KEY_BACKSPACE}));
    EXPECT_EQ(win.controller.state.story_idea, "caf");
    run(key_frame({KEY_BACKSPACE}, {KEY_LEFT_CONTROL}));
    EXPECT_EQ(win.controller.state.story_idea, "");
    EXPECT_EQ(win.status_msg, "Cleared selected field");
}

}  // namespace
}  // namespace inkloom
