// The action log card below the Story, Characters, Export and Community
// screens: which messages it lists, in which order, with which colour.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/actions/session_helpers.h"
#include "gui/theme/theme.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using test::Gui_Frames;

// The log emptied, then messages "m0".."m<n-1>" pushed one second apart,
// the last one 3.2 seconds before the frame.
void push_messages(Gui_Frames& g, int n) {
    clear_action_log_with_message(g.app.action_log);
    for (int i = 0; i < n; ++i) {
        g.clock.set(100.0 + i);
        action_log_push(g.app.action_log, "m" + std::to_string(i));
    }
    g.clock.set(100.0 + (n - 1) + 3.2);
}

// The card below the Community screen, which is short enough to leave the
// whole card in the window (the Story screen's cards push it below).
void show_card_whole(Gui_Frames& g) { g.app.controller.active_screen = App_Screen::Community; }

// The listed entries without their ages.
std::vector<std::string> listed(const test::Layout_Frames& f) {
    std::vector<std::string> out;
    for (const std::string& line : f.texts("LogScroll")) out.push_back(line.substr(line.find("] ") + 2));
    return out;
}

struct Log_Case {
    const char* name;
    int pushed;
    std::int32_t show_lines;
    bool oldest_first;
    std::vector<std::string> expected;
    const char* view_line;
};

TEST(ActionLogCard, ListsTheNewestEntriesOfTheRing) {
    const Log_Case cases[] = {
        {"three messages", 3, 6, false, {"m2", "m1", "m0"}, "6 lines, newest first"},
        {"three, oldest first", 3, 6, true, {"m0", "m1", "m2"}, "6 lines, oldest first"},
        {"twenty messages", 20, 6, false, {"m19", "m18", "m17", "m16", "m15", "m14"}, "6 lines, newest first"},
        {"twenty, oldest first", 20, 6, true, {"m14", "m15", "m16", "m17", "m18", "m19"}, "6 lines, oldest first"},
        {"more lines asked than held", 20, 12, false, {"m19", "m18", "m17", "m16", "m15", "m14", "m13", "m12"},
         "12 lines, newest first"},
        {"no lines", 20, 0, false, {}, "0 lines, newest first"},
        {"empty log", 0, 6, false, {}, "6 lines, newest first"},
    };
    for (const Log_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gui_Frames g(1280, 800);
        show_card_whole(g);
        push_messages(g, c.pushed);
        g.app.log_show_lines = c.show_lines;
        g.app.log_oldest_first = c.oldest_first;
        g.frame();
        EXPECT_EQ(listed(g.layout), c.expected);
        EXPECT_NE(g.layout.text_in("ActionLogCard", c.view_line), nullptr);
    }
}

TEST(ActionLogCard, EntryAgeAndColourByKind) {
    Gui_Frames g(1280, 800);
    show_card_whole(g);
    clear_action_log_with_message(g.app.action_log);
    const std::pair<const char*, clay::Color> entries[] = {
        {"Saved project: ./a.comic.json", CLAY_SUCCESS},
        {"DeepSeek script failed: timeout", CLAY_ERROR},
        {"Unsaved changes", CLAY_WARNING},
        {"Export blocked before layout", CLAY_ERROR},  // both kinds: red in the log
    };
    for (const auto& [msg, color] : entries) action_log_push(g.app.action_log, msg);
    g.clock.set(103.2);
    g.frame();
    for (const auto& [msg, color] : entries) {
        const clay::Render_Command* line = g.layout.text_in("LogScroll", std::string("[ 3s] ") + msg);
        ASSERT_NE(line, nullptr) << msg;
        EXPECT_EQ(color_text(line->data.text.color), color_text(color)) << msg;
        EXPECT_EQ(line->data.text.font_size, 12);
    }
}

TEST(ActionLogCard, HeaderWithTheFiveButtons) {
    Gui_Frames g(1280, 800);
    g.frame();
    const test::Layout_Frames& f = g.layout;
    const char* order[] = {"ActionLogTitle", "ActionLogHeaderSpacer", "btn_log_reset", "btn_log_report",
                           "btn_log_copy", "btn_log_diag", "btn_log_clear"};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        EXPECT_LE(f.box(order[i - 1]).x + f.box(order[i - 1]).width, f.box(order[i]).x) << order[i];
    }
    // The buttons sit at the header's right end.
    const clay::Bounding_Box header = f.box("ActionLogHeader");
    EXPECT_FLOAT_EQ(f.box("btn_log_clear").x + f.box("btn_log_clear").width, header.x + header.width);
    EXPECT_EQ(f.texts("btn_log_reset"), std::vector<std::string>{"Reset View"});
    EXPECT_FALSE(f.has("btn_log_status_copy"));
    EXPECT_FALSE(f.has("LogBtnRow"));
    EXPECT_GT(f.box("LogScroll").y, header.y);
}

}  // namespace
}  // namespace inkloom
