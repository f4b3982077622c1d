// The rules behind the classic window's widgets: text fitting, nested clips,
// the action
// log's rows, the toast's lifetime, status colours, the readiness hint and
// the quick-keys card's place.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "classic/gui/actions.h"
#include "classic/gui/widget_rules.h"
#include "gui/actions/session_helpers.h"
#include "gui/fake_platform.h"

namespace inkloom {
namespace {

using namespace classic;

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Characters counted, the ellipsis one.
int characters(std::string_view text) {
    int n = 0;
    for (char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

// Text in lines of at most so many characters: broken at spaces, a word
// longer than a line cut, the last allowed line fitted.
TEST(Classic_Widget_Rules, WrapsTextIntoLines) {
    const struct {
        std::string text;
        int chars;
        std::size_t lines;
        std::vector<std::string> wrapped;
    } cases[] = {
        {"short", 10, 2, {"short"}},
        {"one two three", 8, 2, {"one two", "three"}},
        {"one two three four five", 8, 2, {"one two", "three f\xE2\x80\xA6"}},
        {"abcdefghijkl mn", 5, 3, {"abcde", "fghij", "kl mn"}},
        {"", 10, 2, {}},
        {"text", 0, 2, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap_text_lines(c.text, c.chars, c.lines, characters), c.wrapped) << c.text;
}

// As wide as raylib's built-in font draws a text at its widest: no character
// wider than 7 of its 10 pixels, one pixel of spacing, both scaled to the size.
int widest_font_width(std::string_view text, int font_size) {
    const int n = characters(text);
    return n == 0 ? 0 : (8 * n - 1) * font_size / 10 + 1;
}

// Every question the confirmation dialog asks, with its job at the longest
// the window shows, is drawn whole, its last word included, between the
// title and the buttons; a text longer than any question is cut at its end.
TEST(Classic_Widget_Rules, EveryQuestionFitsTheDialogWhole) {
    const std::string questions[] = {
        confirm_question(Pending_Confirm_Action::Reset_Project),
        confirm_question(Pending_Confirm_Action::Open_Project),
        confirm_question(Pending_Confirm_Action::Leave_Session),
        confirm_question(Pending_Confirm_Action::Overwrite_Project),
        "You have unsaved changes and a script request is running (attempt 10 of 10, 99999 s) and will be "
        "stopped: reset project anyway?",
        "You have unsaved changes and a script request is running (attempt 1 of 3, 10 s) and will be stopped: "
        "open project anyway?",
        "You have unsaved changes and a panel generation is running (panel-with-a-very-long-\xE2\x80\xA6, 99999 s) "
        "and will be stopped: reset project anyway?",
        "You have unsaved changes and an export is running (9999 of 9999 pages) and will finish: reset project "
        "anyway?",
        "You have unsaved changes and a script request is running (attempt 10 of 10, 99999 s): quit and stop it?",
    };
    for (const std::string& q : questions) {
        const Question_Lines shown = confirm_question_lines(q, 470, widest_font_width);
        ASSERT_FALSE(shown.lines.empty()) << q;
        std::string joined;
        for (const std::string& line : shown.lines) {
            EXPECT_LE(widest_font_width(line, shown.font_size), 470) << line;
            joined += (joined.empty() ? "" : " ") + line;
        }
        EXPECT_EQ(joined, q);
        // The buttons begin 78 pixels below the first line's top: the last
        // line ends 8 or more above them.
        const int bottom = shown.line_step * static_cast<int>(shown.lines.size() - 1) + shown.font_size;
        EXPECT_LE(bottom, 70) << q;
    }
    // The usual size while three lines hold the question.
    EXPECT_EQ(confirm_question_lines(questions[0], 470, widest_font_width).font_size, 18);
    EXPECT_EQ(confirm_question_lines(questions[4], 470, widest_font_width).font_size, 15);

    const Question_Lines cut = confirm_question_lines(std::string(400, 'w'), 470, widest_font_width);
    EXPECT_EQ(cut.font_size, 15);
    ASSERT_EQ(cut.lines.size(), 4u);
    EXPECT_TRUE(cut.lines.back().ends_with("\xE2\x80\xA6"));
}

TEST(Classic_Widget_Rules, FitsTextToItsWidth) {
    const std::string twenty = "abcdefghijklmnopqrst";
    const struct {
        std::string text;
        int width, per_char;
        std::string fitted;
    } cases[] = {
        {twenty, 100, 8, "abcdefghijk\xE2\x80\xA6"},  // 12 characters fit: 11 and the ellipsis
        {twenty, 10, 8, "abc\xE2\x80\xA6"},           // never fewer than 4
        {twenty, 160, 8, twenty},                     // exactly 20 fit
        {twenty, 0, 0, twenty},                       // no per-character width: never cut
        {"", 10, 8, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(fit_text_for_width(c.text, c.width, c.per_char), c.fitted) << c.width;
}

// Measured by the letters' own widths, a line ends inside its width: a
// text of wide letters is cut where a count of characters would let it run
// on (a status line once ran 65 px past its card), an ellipsis included.
TEST(Classic_Widget_Rules, FitsTextToItsMeasuredWidth) {
    // "W" three units wide, anything else one; the ellipsis two.
    const Text_Width measure = [](std::string_view text) {
        int w = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.substr(i, 3) == "\xE2\x80\xA6") {
                w += 2;
                i += 2;
            } else {
                w += text[i] == 'W' ? 3 : 1;
            }
        }
        return w;
    };
    const struct {
        std::string text;
        int width;
        std::string fitted;
    } cases[] = {
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcd\xE2\x80\xA6"},
        {"WWWWWW", 10, "WW\xE2\x80\xA6"},
        {"aW\xC3\xA9WWW", 6, "aW\xE2\x80\xA6"},
        {"a\xC3\xA9" "bc", 4, "a\xE2\x80\xA6"},  // never half a character
        {"abc", 0, ""},
        {"abc", 1, ""},
    };
    for (const auto& c : cases) {
        const std::string fitted = fit_text_measured(c.text, c.width, measure);
        EXPECT_EQ(fitted, c.fitted) << c.text << " in " << c.width;
        EXPECT_LE(measure(fitted), std::max(c.width, 0)) << c.text;
    }
}

std::string box_text(const Rectangle& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

// A clip opened inside another is cut to it (a field's text scrolled under
// the header stays hidden there), and its end puts the outer clip back
// rather than letting everything through (the buttons drawn after the
// field stay in the main column).
TEST(Classic_Widget_Rules, ClipsNestAndTheirEndPutsTheOuterClipBack) {
    Clip_Stack clips;
    const Rectangle column{261, 73, 1019, 647};
    EXPECT_EQ(box_text(push_clip(clips, column)), "261,73 1019x647");
    const struct {
        Rectangle box;
        std::string cut;
    } inner[] = {
        {{300, 40, 600, 44}, "300,73 600x11"},    // a field half under the header
        {{300, 10, 600, 44}, "300,73 600x0"},     // wholly under it: nothing shows
        {{1200, 600, 300, 300}, "1200,600 80x120"},  // past the window's corner
        {{400, 200, 100, 30}, "400,200 100x30"},  // wholly inside
    };
    for (const auto& c : inner) {
        EXPECT_EQ(box_text(push_clip(clips, c.box)), c.cut) << box_text(c.box);
        const std::optional<Rectangle> back = pop_clip(clips);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(box_text(*back), "261,73 1019x647");
    }
    // Three deep: each end goes back one clip.
    push_clip(clips, {282, 500, 400, 200});
    EXPECT_EQ(box_text(push_clip(clips, {600, 520, 300, 20})), "600,520 82x20");
    EXPECT_EQ(box_text(*pop_clip(clips)), "282,500 400x200");
    EXPECT_EQ(box_text(*pop_clip(clips)), "261,73 1019x647");
    EXPECT_FALSE(pop_clip(clips).has_value());
    EXPECT_FALSE(pop_clip(clips).has_value());  // one end too many lets everything through, no more
    EXPECT_EQ(box_text(card_inside({282, 500, 400, 200})), "286,502 392x196");
}

TEST(Classic_Widget_Rules, DrawnTextUsesGlyphsTheBuiltInFontHas) {
    const struct {
        std::string text, drawn;
    } cases[] = {
        {"Reset Helpe\xE2\x80\xA6", "Reset Helpe..."},
        {"Panel 1/2 \xE2\x80\xA2 page 1 # 1 \xE2\x80\xA2 ready", "Panel 1/2 * page 1 # 1 * ready"},
        {"\xE2\x97\x8F Script", "* Script"},
        {"\xE2\x97\x8B Export", "o Export"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},  // other text is left alone
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(default_font_text(c.text), c.drawn) << c.text;
}

TEST(Classic_Widget_Rules, ActionLogRowsAndToast) {
    test::Scoped_Fake_Platform platform;
    Action_Log log;
    EXPECT_TRUE(action_log_row_slots(log, 6, false).empty());
    EXPECT_FALSE(toast_visible(log, 0.0));
    for (int i = 1; i <= 12; ++i) {
        platform.state().now = i;
        action_log_push(log, "message " + std::to_string(i));
    }
    auto shown = [&](std::int32_t max_visible, bool oldest_first) {
        std::string out;
        for (std::size_t slot : action_log_row_slots(log, max_visible, oldest_first)) {
            out += log.entries[slot].substr(8) + " ";
        }
        return out;
    };
    EXPECT_EQ(shown(4, true), "9 10 11 12 ");
    EXPECT_EQ(shown(4, false), "12 11 10 9 ");
    EXPECT_EQ(shown(0, false), "12 11 10 9 8 7 6 5 ");
    EXPECT_EQ(shown(20, true), "5 6 7 8 9 10 11 12 ");
    EXPECT_EQ(action_log_row_text(log, action_log_row_slots(log, 1, false)[0], 15.0), "[ 3s] message 12");
    EXPECT_EQ(action_log_row_text(log, action_log_row_slots(log, 0, true)[0], 112.0), "[107s] message 5");

    // The toast shows the newest message for 2.8 s.
    EXPECT_EQ(newest_log_message(log), "message 12");
    EXPECT_TRUE(toast_visible(log, 12.0 + 2.8));
    EXPECT_FALSE(toast_visible(log, 12.0 + 2.81));
}

TEST(Classic_Widget_Rules, StatusAndToastColoursByMessageKind) {
    const struct {
        const char* msg;
        Color status, toast;
    } cases[] = {
        {"Export blocked: generate panels + layout first", {248, 113, 113, 255}, {150, 50, 50, 255}},
        // An error word wins over a warning word.
        {"Cancelled: No script", {248, 113, 113, 255}, {150, 50, 50, 255}},
        {"Generate script before panels", {251, 191, 36, 255}, {140, 100, 30, 255}},
        {"Generated local panels", {52, 211, 153, 255}, {28, 120, 80, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(status_text_color(c.msg), c.status)) << c.msg;
        EXPECT_TRUE(same(toast_bg_color(c.msg), c.toast)) << c.msg;
    }
    const Color fallback{228, 228, 240, 255};
    EXPECT_TRUE(same(readable_or({40, 40, 40, 255}, fallback), fallback));
    EXPECT_TRUE(same(readable_or({80, 80, 80, 255}, fallback), fallback));
    EXPECT_TRUE(same(readable_or({200, 60, 60, 255}, fallback), Color{200, 60, 60, 255}));
}

TEST(Classic_Widget_Rules, ReadinessHintNamesWhatAHoveredButtonNeeds) {
    const Rectangle panels{680, 470, 230, 38}, layout{920, 470, 140, 38}, exp{1070, 470, 140, 38};
    const struct {
        Vector2 mouse;
        bool can_panels, can_layout, can_export;
        const char* hint;
    } cases[] = {
        {{700, 480}, false, false, false, "Panels requires a generated script"},
        {{700, 480}, true, false, false, ""},
        {{930, 480}, true, false, false, "Layout requires generated panels"},
        {{1080, 480}, true, true, false, "Export requires panels + layout"},
        {{1080, 480}, true, true, true, ""},
        {{1210, 480}, false, false, false, ""},  // the right edge is outside
        {{100, 100}, false, false, false, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button_readiness_hint(c.mouse, panels, layout, exp, c.can_panels, c.can_layout, c.can_export),
                  c.hint)
            << c.mouse.x;
    }
}

TEST(Classic_Widget_Rules, QuickKeysCardSitsAboveTheBottom) {
    EXPECT_EQ(sidebar_shortcuts_top(300), 120);
    EXPECT_EQ(sidebar_shortcuts_top(1024), 744);
}

}  // namespace
}  // namespace inkloom
