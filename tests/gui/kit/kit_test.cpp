// The widget kit declared alone in a small window: sizes, colours, texts
// and hover looks.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/kit/kit.h"
#include "gui/theme/theme.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;

// Declares `widgets` in a column at the window's top-left corner.
void declare_in_column(const std::function<void()>& widgets) {
    // A fixed 600-wide column with an 8 gap is why the divider and the navigator row measure 600
    // wide, and why sibling buttons sit 8 apart.
    clay::Element column({.id = clay::make_id("Column"),
                          .layout = {.sizing = {clay::fixed(600), clay::fit()},
                                     .child_gap = 8,
                                     .direction = clay::Layout_Direction::Top_To_Bottom}});
    // The widgets are declared while the column element is still in scope, so they land inside it.
    widgets();
}

struct Box_Case {
    const char* name;
    std::function<void()> declare;
    const char* id;
    float width;   // < 0: not checked
    float height;
};

// The extra width is added to the measured label and then clamped. For example, "Parse
// Descriptions" has 18 bytes at 7 each, which gives 126; adding 16 gives 142. "?" falls back to
// the 36 minimum, and a long chip label is capped at 120.
TEST(Kit, WidgetSizes) {
    // Texts measure half their size per byte: "Save" at 14 is 28 wide.
    const Box_Case cases[] = {
        {"button fits its label", [] { declare_button_default("b", "Save"); }, "b", 28 + 32, 36},
        {"small button fits a long label", [] { declare_button_small("b", "Parse Descriptions"); }, "b",
         18 * 7 + 16, 24},
        {"small button keeps its minimum", [] { declare_button_small("b", "?"); }, "b", 36, 24},
        {"toggle chip minimum", [] { declare_nav_chip("c", "A", false); }, "c", 44, 28},
        {"toggle chip maximum", [] { declare_nav_chip("c", "Much too long a chip label here", false); },
         "c", 120, 28},
        {"status badge minimum", [] { declare_status_badge("s", "ok", true); }, "s", 60, 22},
        {"status badge fits its label", [] { declare_status_badge("s", "missing reference", false); }, "s",
         17 * 6 + 16, 22},
        {"stat chip", [] { declare_stat_chip("s", "PAGES", 12); }, "s", 86, 32},
        {"divider", [] { declare_divider("d"); }, "d", 600, 1},
        {"recommended button", [] { declare_button_recommended("r", "Next: export pdf"); }, "r", 16 * 7 + 32, 36},
    };
    // Each case gets its own fresh window, so no hover or layout state carries from one case into
    // the next.
    for (const Box_Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Layout_Frames f(800, 600);
        f.frame([&] { declare_in_column(c.declare); });
        ASSERT_TRUE(f.has(c.id));
        EXPECT_FLOAT_EQ(f.box(c.id).width, c.width);
        EXPECT_FLOAT_EQ(f.box(c.id).height, c.height);
        // The kit must also declare without any layout errors.
        EXPECT_TRUE(f.errors().empty());
    }
}

struct Text_Case {
    const char* name;
    std::function<void()> declare;
    const char* id;
    std::vector<std::string> texts;
};

// The text lists must match exactly, so an empty subtitle or hint has to produce no text element
// at all, not an empty one.
TEST(Kit, WidgetTexts) {
    const Text_Case cases[] = {
        {"negative stat", [] { declare_stat_chip("s", "DELTA", -3); }, "s", {"DELTA", "-3"}},
        {"header without subtitle", [] { declare_section_header("h", "Story Setup", ""); }, "h", {"Story Setup"}},
        {"header with subtitle", [] { declare_section_header("h", "Export", "Package it"); }, "h",
         {"Export", "Package it"}},
        {"empty state without hint", [] { declare_empty_state("e", "No script", "Generate one first", ""); }, "e",
         {"No script", "Generate one first"}},
        {"empty state with hint", [] { declare_empty_state("e", "No script", "Generate one", "Press F5"); }, "e",
         {"No script", "Generate one", "Press F5"}},
    };
    for (const Text_Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Layout_Frames f(800, 600);
        f.frame([&] { declare_in_column(c.declare); });
        EXPECT_EQ(f.texts(c.id), c.texts);
    }
}

// Both states share one look: the background is the status colour at alpha 80, while the border
// and label use the full colour.
TEST(Kit, StatusColoursOfBadgesAndCallouts) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "ok" : "not ok");
        const clay::Color status = ok ? CLAY_SUCCESS : CLAY_ERROR;
        test::Layout_Frames f(800, 600);
        f.frame([&] {
            declare_in_column([&] {
                declare_status_badge("badge", "state", ok);
                declare_info_callout("callout", "message", ok);
            });
        });
        for (const char* id : {"badge", "callout"}) {
            EXPECT_EQ(color_text(f.background(id)), color_text(with_alpha(status, 80))) << id;
            EXPECT_EQ(color_text(f.border(id).color), color_text(status)) << id;
        }
        EXPECT_EQ(color_text(f.text_in("badge", "state")->data.text.color), color_text(status));
        EXPECT_EQ(color_text(f.text_in("callout", "message")->data.text.color), color_text(status));
        // The callout is underlined only: a 2 px bottom border.
        const clay::Border_Width w = f.border("callout").width;
        EXPECT_EQ(w.bottom, 2);
        EXPECT_EQ(w.left + w.right + w.top, 0);
        // The badge, unlike the callout, has a 1 px border on its sides.
        EXPECT_EQ(f.border("badge").width.left, 1);
    }
}

struct Look_Case {
    const char* name;
    std::function<void()> declare;
    const char* id;
    clay::Color idle;
    clay::Color hovered;
};

// Each widget is drawn idle, then hovered after the pointer moves onto it, then drawn once more
// with hover blocked while the pointer stays put. The active chip and the badge keep the same
// colour throughout.
TEST(Kit, HoverLooks) {
    const Look_Case cases[] = {
        {"default", [] { declare_button_default("w", "Save"); }, "w", CLAY_BG_BUTTON, CLAY_BG_BUTTON_HOVER},
        {"primary", [] { declare_button_primary("w", "Auto-All"); }, "w", CLAY_ACCENT, CLAY_ACCENT_HOVER},
        {"soft", [] { declare_button_soft("w", "Cancel"); }, "w", CLAY_SOFT, CLAY_SOFT_HOVER},
        {"danger", [] { declare_button_danger("w", "Confirm"); }, "w", CLAY_DANGER, CLAY_DANGER_HOVER},
        {"ghost", [] { declare_button_ghost("w", "ON"); }, "w", CLAY_NONE, TINT_HOVER_GHOST},
        {"small", [] { declare_button_small("w", "Copy"); }, "w", CLAY_BG_BUTTON, CLAY_BG_BUTTON_HOVER},
        {"recommended", [] { declare_button_recommended("w", "Next"); }, "w", CLAY_ACCENT, CLAY_ACCENT_HOVER},
        {"chip", [] { declare_nav_chip("w", "Pro", false); }, "w", CLAY_NONE, TINT_HOVER},
        {"active chip", [] { declare_nav_chip("w", "Pro", true); }, "w", TINT_ACTIVE, TINT_ACTIVE},
        {"stat chip", [] { declare_stat_chip("w", "PAGES", 2); }, "w", CLAY_BG_CHIP, CLAY_BG_HOVER},
        {"badge has none", [] { declare_status_badge("w", "ok", true); }, "w", with_alpha(CLAY_SUCCESS, 80),
         with_alpha(CLAY_SUCCESS, 80)},
    };
    for (const Look_Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::Layout_Frames f(800, 600);
        const auto frame = [&] { f.frame([&] { declare_in_column(c.declare); }); };
        frame();
        EXPECT_EQ(color_text(f.background(c.id)), color_text(c.idle));
        f.point_at(c.id);
        frame();
        EXPECT_EQ(color_text(f.background(c.id)), color_text(c.hovered));
        {
            // The block lives only for this frame's scope, so the frame drawn inside it shows the
            // idle colour even under the pointer.
            Hover_Block blocked(true);
            frame();
        }
        EXPECT_EQ(color_text(f.background(c.id)), color_text(c.idle));
    }
}

// One window is reused and the pointer moves from widget to widget, so each hover check follows
// from the frame drawn after that move.
TEST(Kit, LabelColoursOfChipsAndGhosts) {
    test::Layout_Frames f(800, 600);
    const auto frame = [&] {
        f.frame([&] {
            declare_in_column([] {
                declare_nav_chip("idle", "Casual", false);
                declare_nav_chip("active", "Pro", true);
                declare_button_ghost("ghost", "OFF");
                declare_button_default("default", "Save");
            });
        });
    };
    const auto label = [&](const char* id, const char* text) {
        return color_text(f.text_in(id, text)->data.text.color);
    };
    frame();
    EXPECT_EQ(label("idle", "Casual"), color_text(CLAY_TEXT_SECONDARY));
    EXPECT_EQ(label("active", "Pro"), color_text(CLAY_TEXT_BRIGHT));
    EXPECT_EQ(label("ghost", "OFF"), color_text(CLAY_TEXT_SECONDARY));
    f.point_at("idle");
    frame();
    // On hover, an idle chip's label brightens from the secondary text colour to the normal text
    // colour, and a ghost button does the same; an active chip's label stays bright either way.
    EXPECT_EQ(label("idle", "Casual"), color_text(CLAY_TEXT));
    f.point_at("active");
    frame();
    EXPECT_EQ(label("active", "Pro"), color_text(CLAY_TEXT_BRIGHT));
    f.point_at("ghost");
    frame();
    EXPECT_EQ(label("ghost", "OFF"), color_text(CLAY_TEXT));
    f.point_at("default");
    frame();
    EXPECT_EQ(label("default", "Save"), color_text(CLAY_TEXT));  // a default button's label does not change
}

TEST(Kit, WorkspaceNavigatorRow) {
    test::Layout_Frames f(800, 600);
    f.frame([] { declare_in_column([] { workspace_nav("panels", "Panel 2/5"); }); });
    // The row's ids are built from the given name: "panels" becomes panelsNav, panelsNavSpacer,
    // btn_panels_prev and btn_panels_next.
    const clay::Bounding_Box row = f.box("panelsNav");
    EXPECT_FLOAT_EQ(row.height, 34);
    EXPECT_FLOAT_EQ(row.width, 600);
    // The spacer between the label and the buttons is what pushes the two buttons to the row's
    // right end.
    EXPECT_TRUE(f.has("panelsNavSpacer"));
    const clay::Bounding_Box prev = f.box("btn_panels_prev");
    const clay::Bounding_Box next = f.box("btn_panels_next");
    EXPECT_FLOAT_EQ(next.x + next.width, row.x + row.width);  // at the right end ...
    EXPECT_FLOAT_EQ(prev.x + prev.width + 8, next.x);         // ... 8 apart
    EXPECT_EQ(f.texts("btn_panels_prev"), std::vector<std::string>{"< Prev"});
    const clay::Render_Command* label = f.text_in("panelsNav", "Panel 2/5");
    ASSERT_NE(label, nullptr);
    // The label starts at the row's left edge and is drawn in the accent colour.
    EXPECT_FLOAT_EQ(label->bounding_box.x, row.x);
    EXPECT_EQ(color_text(label->data.text.color), color_text(CLAY_ACCENT));
}

}  // namespace
}  // namespace inkloom
