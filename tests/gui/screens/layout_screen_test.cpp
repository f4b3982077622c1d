// The Layout screen and its detail card declared for given project states
// and read back by id after layout: the empty screen's chips and pattern
// cards, the clamped page cursor, the window of page rows, the validation
// badges and the selected cell's panel.

#include "gui/screens/layout_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/layout.h"
#include "core/script_panels.h"
#include "gui/app_state.h"
#include "gui/sample_projects.h"
#include "gui/theme/theme.h"
#include "screen_test.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using Texts = std::vector<std::string>;

// The frame on the Layout screen for a project.
class Layout_Screen : public test::Screen_Test {
protected:
    // Each call replaces the whole shown project and lays the Layout screen out again, so a loop
    // can call it once per case and start from a fresh frame.
    void show(Comic_State state) { Screen_Test::show(std::move(state), App_Screen::Layout); }
};

// n pages of four panels each, laid out as four-panel grids on A4.
Comic_State pages(int n) {
    Comic_State state = test::with_images(test::scripted(n, 4));
    for (const Page& page : state.script.pages) {
        // The page number is copied from the script page so that each layout pairs with its page;
        // the detail card later reads these sizes back as "size: 2480 x 3508".
        Page_Layout layout{.page_number = page.page_number, .pattern_id = "grid-2x2", .width = 2480, .height = 3508};
        for (std::size_t i = 0; i < page.panels.size(); ++i) {
            // Cells are taken by index from the grid table, so this holds only while every page
            // has at most as many panels as the table has cells; pages(n) always makes four. Each
            // cell keeps its panel's id and number.
            layout.panels.push_back({page.panels[i].panel_id, page.panels[i].panel_number, GRID_2X2_CELLS[i]});
        }
        state.page_layouts.push_back(layout);
    }
    return state;
}

TEST_F(Layout_Screen, WithoutLayoutsThePageSizeChipsAndTheEightPatterns) {
    Comic_State state = test::with_images(test::scripted(1, 2));
    // Webtoon is the fourth size, so the chip at index 3 is the only one the loop below expects in
    // the active look.
    state.page_size = Page_Size_Name::Webtoon;
    show(std::move(state));
    ASSERT_TRUE(f().has("LayoutEmpty"));
    EXPECT_EQ(texts("LayoutHeader"), (Texts{"Layout", "Arrange panels into comic pages"}));
    const char* sizes[] = {"A4", "Letter", "Manga", "Webtoon", "Square"};
    for (int i = 0; i < 5; ++i) {
        const std::string id = "btn_pgsize_" + std::to_string(i);
        EXPECT_EQ(texts(id), Texts{sizes[i]});
        const bool active = i == 3;
        // Every chip but the active one declares no background, shown by comparing with CLAY_NONE.
        EXPECT_EQ(color_text(f().background(id)), color_text(active ? look().kit.chip_active_bg : CLAY_NONE)) << id;
    }
    const std::pair<const char*, Texts> cards[] = {
        {"grid-2x2", {"Grid", "4 max"}},          {"manga-3-tier", {"Manga", "6 max"}},
        {"action-dynamic", {"Action", "5 max"}},  {"splash-page", {"Splash", "1 max"}},
        {"webtoon-scroll", {"Webtoon", "3 max"}}, {"western-3x3", {"Western", "9 max"}},
        {"dialogue-heavy", {"Dialogue", "8 max"}}, {"cinematic-widescreen", {"Cinematic", "4 max"}},
    };
    // Starting at 0, each card must lie strictly right of the one before, so the cards keep the
    // table's order and the first card cannot sit at x 0.
    float x = 0;
    for (const auto& [pattern, expected] : cards) {
        const std::string id = std::string("btn_pattern_") + pattern;
        EXPECT_EQ(texts(id), expected);
        EXPECT_EQ(f().box(id).width, 88);
        EXPECT_GT(f().box(id).x, x) << "cards in table order";
        x = f().box(id).x;
    }
    // Without page layouts there is neither a detail card nor page navigation to declare.
    EXPECT_FALSE(f().has("LayoutDetailCard"));
    EXPECT_FALSE(f().has("btn_layout_prev"));
}

TEST_F(Layout_Screen, APatternCardTakesItsOwnHoverLook) {
    show(test::with_images(test::scripted(1, 2)));
    const clay::Bounding_Box b = f().box("btn_pattern_splash-page");
    // Only the pointed card takes the hover background; its neighbour keeps the chip colour and
    // the row holding them stays bare.
    g.layout.pointer(b.x + 5, b.y + 5);
    g.frame();
    EXPECT_EQ(color_text(f().background("btn_pattern_splash-page")), color_text(CLAY_BG_HOVER));
    EXPECT_EQ(color_text(f().background("btn_pattern_grid-2x2")), color_text(CLAY_BG_CHIP));
    EXPECT_EQ(color_text(f().background("PatternCards")), color_text(CLAY_NONE));
}

TEST_F(Layout_Screen, ThePageCursorIsClampedOnRead) {
    struct Case {
        std::int64_t cursor;
        const char* position;
        const char* info;
    };
    // A cursor of -3 reads as page 1 and 12 as page 5 of 5, while 2 stays page 3; the nav label
    // and the detail card must agree on it.
    for (const Case c : {Case{-3, "Page 1/5", "01 grid-2x2 (4)"}, Case{12, "Page 5/5", "05 grid-2x2 (4)"},
                         Case{2, "Page 3/5", "03 grid-2x2 (4)"}}) {
        SCOPED_TRACE(c.cursor);
        Comic_State state = pages(5);
        show(std::move(state));
        g.app.summary_opts.layout_page_cursor = c.cursor;
        g.frame();
        EXPECT_EQ(texts("layoutNav").front(), c.position);
        EXPECT_EQ(texts("LayoutDetailInfo").front(), c.position);
        // The selected row follows the same clamp: -3 gives layout_row_0 and 12 gives
        // layout_row_4.
        const std::string current_row = "layout_row_" + std::to_string(std::clamp<std::int64_t>(c.cursor, 0, 4));
        EXPECT_EQ(texts(current_row), Texts{c.info});
        EXPECT_EQ(color_text(f().background(current_row)), color_text(CLAY_BG_SELECTED));
        // The stored cursor is never rewritten: clamping happens only when the screen reads it.
        EXPECT_EQ(g.app.summary_opts.layout_page_cursor, c.cursor);
    }
}

TEST(Layout_Page_Rows, AWindowOfSixAroundTheCurrentPage) {
    struct Case {
        std::int64_t count, current, start, end;
    };
    // The window holds at most six rows and is an end-exclusive range: 10 pages at page 5 gives
    // rows 2 to 7, page 9 slides to 4 to 10, and page 0 gives 0 to 6. Fewer than seven pages show
    // whole, and no pages give an empty window.
    for (const Case c : {Case{10, 0, 0, 6}, Case{10, 5, 2, 8}, Case{10, 9, 4, 10}, Case{3, 1, 0, 3}, Case{6, 5, 0, 6},
                         Case{7, 3, 0, 6}, Case{1, 0, 0, 1}, Case{0, 0, 0, 0}}) {
        const Page_Row_Window w = page_row_window(c.count, c.current);
        EXPECT_EQ(w.start, c.start) << c.count << " pages, current " << c.current;
        EXPECT_EQ(w.end, c.end) << c.count << " pages, current " << c.current;
    }
}

TEST_F(Layout_Screen, OnlyTheRowWindowIsDeclared) {
    show(pages(10));
    g.app.summary_opts.layout_page_cursor = 5;
    g.frame();
    for (int i = 0; i < 10; ++i) {
        // Rows 2 to 7 match the window for 10 pages with the cursor on 5; all other rows are left
        // undeclared.
        EXPECT_EQ(f().has("layout_row_" + std::to_string(i)), i >= 2 && i <= 7) << i;
    }
    EXPECT_EQ(texts("LayoutPageScroll").front(), "PAGES");
}

TEST_F(Layout_Screen, DetailCardShowsThePageAndItsValidation) {
    Comic_State state = pages(2);
    // Dropping p6's image leaves page 2 with one unbound panel, which the bindings badge counts as
    // a miss in the bad colour while coverage stays in the ok colour.
    state.panel_images.erase("p6");
    show(std::move(state));
    g.app.summary_opts.layout_page_cursor = 1;
    g.frame();
    EXPECT_EQ(texts("LayoutDetailHeader"), Texts{"Layout Detail"});
    EXPECT_EQ(texts("LayoutDetailInfo"), (Texts{"Page 2/2", "grid-2x2 - 4 panels", "Regen"}));
    EXPECT_EQ(texts("val_coverage"), Texts{"Cov: 88%"});
    EXPECT_EQ(texts("val_bindings"), Texts{"Bind: 1 miss"});
    EXPECT_EQ(texts("val_bounds"), Texts{"Bounds: 0"});
    EXPECT_EQ(color_text(f().border("val_coverage").color), color_text(look().kit.badge_ok));
    EXPECT_EQ(color_text(f().border("val_bindings").color), color_text(look().kit.badge_bad));
    // text_in gives nullptr when no text in the card matches.
    EXPECT_NE(f().text_in("LayoutDetailCard", "size: 2480 x 3508"), nullptr);
    // The wireframe's slot takes the card's room below the badges.
    EXPECT_GT(f().box("LayoutWireframe").height, 300);
    // The wireframe slot declares no text of its own.
    EXPECT_TRUE(texts("LayoutWireframe").empty());
}

// Page 2 of a script whose panels carry shots, descriptions and characters.
Comic_State described() {
    Comic_State state = pages(2);
    for (Page& page : state.script.pages) {
        for (Panel& panel : page.panels) {
            panel.shot_type = Shot_Type::Close_Up;
            // Each character id is built from its panel's id, so every panel's chip gets its own
            // element id.
            panel.characters_present = {"hero_" + panel.panel_id};
        }
    }
    return state;
}

Panel& script_panel(Comic_State& state, const std::string& id) {
    for (Page& page : state.script.pages) {
        for (Panel& panel : page.panels) {
            if (panel.panel_id == id) return panel;
        }
    }
    // Throwing instead of returning keeps a mistyped id from passing silently.
    throw std::runtime_error("no panel " + id);
}

TEST_F(Layout_Screen, TheSelectedCellShowsThePanelItHolds) {
    Comic_State state = described();
    // The pages hold the script's panels in another order than the script's.
    std::swap(state.page_layouts[1].panels[2].panel_id, state.page_layouts[1].panels[0].panel_id);
    // With 81 bytes the description is over the 80-byte limit, so it shows 77 bytes and "...",
    // making 80 in all.
    script_panel(state, "p5").description = std::string(81, 'd');
    script_panel(state, "p5").shot_type = Shot_Type::Aerial;
    show(std::move(state));
    g.app.summary_opts.layout_page_cursor = 1;
    g.app.layout_selected_panel = 2;
    g.frame();
    ASSERT_TRUE(f().has("LayoutPanelInfo"));
    EXPECT_EQ(texts("LayoutPanelInfoHeader"), (Texts{"Panel 3", "ready"}));
    const Texts info = texts("LayoutPanelInfo");
    ASSERT_GE(info.size(), 4u);
    EXPECT_EQ(info[2], "Aerial");
    EXPECT_EQ(info[3], std::string(77, 'd') + "...");
    EXPECT_TRUE(f().has("layout_char_hero_p5"));
    EXPECT_EQ(texts("layout_char_hero_p5"), Texts{"hero_p5"});
    EXPECT_EQ(color_text(f().border("LayoutPanelInfo").color), color_text(CLAY_ACCENT));
}

TEST_F(Layout_Screen, SelectedCellEdgeCases) {
    struct Case {
        const char* name;
        std::function<void(Comic_State&)> change;
        Texts header;
        bool ok;
        const char* description;  // nullptr: not shown
        bool chips;
    };
    // Exactly 80 bytes still fits and shows whole, without an ellipsis.
    const std::string eighty(80, 'e');
    const Case cases[] = {
        {"image and error", [](Comic_State& s) { s.panel_errors["p1"] = "boom"; }, {"Panel 1", "error"}, false,
         "panel 1", true},
        {"no image", [](Comic_State& s) { s.panel_images.erase("p1"); }, {"Panel 1", "missing"}, false, "panel 1",
         true},
        {"description of exactly 80 bytes", [&](Comic_State& s) { script_panel(s, "p1").description = eighty; },
         {"Panel 1", "ready"}, true, eighty.c_str(), true},
        {"no characters", [](Comic_State& s) { script_panel(s, "p1").characters_present.clear(); },
         {"Panel 1", "ready"}, true, "panel 1", false},
        {"panel not in the script", [](Comic_State& s) { script_panel(s, "p1").panel_id = "gone"; },
         {"Panel 1", "ready"}, true, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Comic_State state = described();
        c.change(state);
        show(std::move(state));
        // The cursor keeps its default page 1, so cell 0 holds p1.
        g.app.layout_selected_panel = 0;
        g.frame();
        EXPECT_EQ(texts("LayoutPanelInfoHeader"), c.header);
        EXPECT_EQ(color_text(f().border("layout_sel_status").color),
                  color_text(c.ok ? look().kit.badge_ok : look().kit.badge_bad));
        const Texts info = texts("LayoutPanelInfo");
        if (c.description != nullptr) {
            ASSERT_GE(info.size(), 4u);
            EXPECT_EQ(info[3], c.description);
        } else {
            EXPECT_EQ(info.back(), "p1");
        }
        EXPECT_EQ(f().has("LayoutPanelChars"), c.chips);
    }
}

TEST_F(Layout_Screen, NoInfoWithoutASelectionOnThePage) {
    // -1 selects nothing, while 4 and 99 lie past the page's four cells; in each case the
    // wireframe still shows.
    for (const std::int64_t selected : {std::int64_t{-1}, std::int64_t{4}, std::int64_t{99}}) {
        show(described());
        g.app.layout_selected_panel = selected;
        g.frame();
        EXPECT_FALSE(f().has("LayoutPanelInfo")) << selected;
        EXPECT_TRUE(f().has("LayoutWireframe"));
    }
}

TEST_F(Layout_Screen, ADescriptionIsNeverCutInsideACharacter) {
    Comic_State state = described();
    // 76 ASCII bytes, then three-byte characters: byte 77 falls inside one.
    script_panel(state, "p1").description = std::string(76, 'a') + "\xE3\x81\x82\xE3\x81\x82";
    show(std::move(state));
    g.app.layout_selected_panel = 0;
    g.frame();
    EXPECT_EQ(texts("LayoutPanelInfo").at(3), std::string(76, 'a') + "...");
}

}  // namespace
}  // namespace inkloom
