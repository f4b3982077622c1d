// The rules behind the classic window's widgets: text fitting, the action
// log's rows, the toast's lifetime, status colours, the readiness hint and
// the quick-keys card's place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classic/gui/widget_rules.h"
#include "gui/actions/session_helpers.h"
#include "gui/fake_platform.h"

namespace inkloom {
namespace {

using namespace classic;

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The confirmation dialog's question in lines: broken at spaces, a word
// longer than a line cut, the last allowed line fitted.
TEST(Classic_Widget_Rules, WrapsTextIntoLines) {
    const struct {
        std::string text;
        std::size_t chars, lines;
        std::vector<std::string> wrapped;
    } cases[] = {
        {"short", 10, 2, {"short"}},
        {"one two three", 8, 2, {"one two", "three"}},
        {"one two three four five", 8, 2, {"one two", "three f\xE2\x80\xA6"}},
        {"abcdefghijkl mn", 5, 3, {"abcde", "fghij", "kl mn"}},
        {"", 10, 2, {}},
        {"text", 0, 2, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap_text_lines(c.text, c.chars, c.lines), c.wrapped) << c.text;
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
        {"Export blocked: generate panels + layout first", {248, 113, 113, 255}, {150, 50, 50, 235}},
        // An error word wins over a warning word.
        {"Cancelled: No script", {248, 113, 113, 255}, {150, 50, 50, 235}},
        {"Generate script before panels", {251, 191, 36, 255}, {140, 100, 30, 235}},
        {"Generated local panels", {52, 211, 153, 255}, {28, 120, 80, 235}},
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
