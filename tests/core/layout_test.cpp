/*
 * Checks the page-layout module: page-size lookup, the fixed cell tables behind each named panel
 * pattern, genre affinity, pattern selection and the paging of a panel list. Cells are fractions
 * of the page, and cell_on_page holds them inside the unit square. select_best_pattern tries a
 * preference first, then the smallest pattern of the genre that holds the panels, then the
 * smallest of any genre, then the 2x2 grid. auto_layout_pages applies it page by page, taking
 * four-panel grid pages while more than nine panels remain. It gives each panel the cell at its
 * position in the chosen table.
 */
#include "core/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace inkloom {
namespace {

// One row of the page-size table: the enum value passed in and the Page_Size that get_page_size
// must give back for it.
struct Page_Size_Case {
    Page_Size_Name name;
    Page_Size expected;
};

// A cell is held to its page before it becomes pixels: a cell on its page
// stays as it is, to the bit; the part of a cell that reaches past an edge
// is cut there; a cell with nothing on the page (no size, wholly off it, or
// a value that is not finite) has no size.
TEST(LayoutCells, ACellIsHeldToItsPage) {
    // Every cell of every pattern already lies on the page, so clamping must return it unchanged;
    // a cell that changed here would be drawn differently from its own table.
    for (const std::string_view id : layout_pattern_ids()) {
        for (const Layout_Cell& cell : get_layout_pattern_by_id(id).cells) EXPECT_EQ(cell_on_page(cell), cell) << id;
    }
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Layout_Cell cell;
        Layout_Cell part;
    };
    // Each pair is an input cell and what is left of it. For {-0.25, 0.5, 0.5, 1.0}, the left edge
    // moves to 0 and the right stays at 0.25, so w is 0.25; the bottom at 1.5 is cut to 1, so h is
    // 0.5. A cell with nothing left keeps its clamped x and y but gets zero w and h, as {2, 0,
    // 0.5, 0.5} becomes {1, 0, 0, 0}. A NaN x clamps to 0, and an infinite width empties the cell,
    // unlike 1e30, which is cut to 1.
    const Case cases[] = {
        {{0.51f, 0.0f, 0.49f, 1.0f}, {0.51f, 0.0f, 0.49f, 1.0f}},
        {{0.0f, 0.0f, 4.0f, 3.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{-0.25f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.5f, 0.25f, 0.5f}},
        {{0.0f, 0.0f, 1.0011f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{0.0f, 0.0f, 1e30f, 1e30f}, {0.0f, 0.0f, 1.0f, 1.0f}},
        {{2.0f, 0.0f, 0.5f, 0.5f}, {1.0f, 0.0f, 0.0f, 0.0f}},
        {{-3.0f, 0.0f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
        {{0.25f, 0.25f, 0.0f, 0.5f}, {0.25f, 0.25f, 0.0f, 0.0f}},
        {{0.25f, 0.25f, 0.5f, -0.5f}, {0.25f, 0.25f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 1e-30f, 0.5f}, {0.0f, 0.0f, 1e-30f, 0.5f}},
        {{std::nanf(""), 0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, inf, 0.5f}, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        // The message prints the input cell, since the expected part alone does not say which case
        // failed.
        EXPECT_EQ(cell_on_page(c.cell), c.part)
            << c.cell.x << " " << c.cell.y << " " << c.cell.w << " " << c.cell.h;
    }
}

// Enum values outside the five named sizes, above or below, give the A4 row; among the named
// sizes, Webtoon and Square are the two at 72 rather than 300.
TEST(PageSize, TableAndOutOfRangeFallsBackToA4) {
    const std::vector<Page_Size_Case> cases = {
        {Page_Size_Name::A4, {"A4", 2480, 3508, 300}},
        {Page_Size_Name::Letter, {"US Letter", 2550, 3300, 300}},
        {Page_Size_Name::Manga, {"B5 Manga", 2158, 3035, 300}},
        {Page_Size_Name::Webtoon, {"Webtoon", 800, 1280, 72}},
        {Page_Size_Name::Square, {"Square", 1080, 1080, 72}},
        {static_cast<Page_Size_Name>(5), {"A4", 2480, 3508, 300}},
        {static_cast<Page_Size_Name>(-1), {"A4", 2480, 3508, 300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(get_page_size(c.name), c.expected) << static_cast<int>(c.name);
    }
}

// The facts a named pattern must report: its texts, its panel limit and the static cell table that
// its cells must point into.
struct Pattern_Info_Case {
    std::string id;
    std::string name;
    std::string description;
    std::int64_t max_panels;
    std::span<const Layout_Cell> cells;
};

// Besides the texts, this checks three rules that callers rely on. Each table has exactly
// max_panels cells. pattern_max_panels agrees with the pattern's own field. The returned span
// points at the named table rather than at a copy, so the cells outlive the returned pattern.
TEST(LayoutPattern, EveryPatternRefersToItsOwnCellTable) {
    const std::vector<Pattern_Info_Case> cases = {
        {"grid-2x2", "Classic Grid", "2x2 equal panels", 4, GRID_2X2_CELLS},
        {"manga-3-tier", "Manga 3-Tier", "Three horizontal tiers", 6, MANGA_3_TIER_CELLS},
        {"action-dynamic", "Action Dynamic", "Varied action panels", 5, ACTION_DYNAMIC_CELLS},
        {"splash-page", "Splash Page", "Single full-page panel", 1, SPLASH_CELLS},
        {"webtoon-scroll", "Webtoon Scroll", "Vertical mobile panels", 3, WEBTOON_CELLS},
        {"western-3x3", "Western 3x3", "Classic 3x3", 9, WESTERN_3X3_CELLS},
        {"dialogue-heavy", "Dialogue Heavy", "Conversation-focused", 8, DIALOGUE_HEAVY_CELLS},
        {"cinematic-widescreen", "Cinematic Widescreen", "Wide cinematic panels", 4, CINEMATIC_CELLS},
    };
    for (const auto& c : cases) {
        const Layout_Pattern p = get_layout_pattern_by_id(c.id);
        EXPECT_EQ(p.id, c.id);
        EXPECT_EQ(p.name, c.name);
        EXPECT_EQ(p.description, c.description);
        // The pattern struct carries no genre list; genre affinity is answered by
        // pattern_matches_genre instead.
        EXPECT_TRUE(p.genres.empty()) << c.id;
        EXPECT_EQ(p.max_panels, c.max_panels) << c.id;
        EXPECT_EQ(pattern_max_panels(c.id), c.max_panels) << c.id;
        EXPECT_EQ(static_cast<std::int64_t>(c.cells.size()), c.max_panels) << c.id;
        // The very table, not a copy of it.
        EXPECT_EQ(p.cells.data(), c.cells.data()) << c.id;
        EXPECT_EQ(p.cells.size(), c.cells.size()) << c.id;
        for (const Layout_Cell& cell : p.cells) {
            // Cells are fractions of the page: each has a positive width, and its right and bottom
            // edges sit at or inside 1.
            EXPECT_GT(cell.w, 0.0f);
            EXPECT_LE(cell.x + cell.w, 1.0f) << c.id;
            EXPECT_LE(cell.y + cell.h, 1.0f) << c.id;
        }
    }
}

// Lookup is exact and case-sensitive with no trimming, so an empty id, another case or a trailing
// space all fall back to the 2x2 grid, which holds four panels and matches any genre.
TEST(LayoutPattern, UnknownIdsGiveTheClassicGrid) {
    for (const std::string id : {"", "Grid-2x2", "nine-grid", "grid-2x2 "}) {
        const Layout_Pattern p = get_layout_pattern_by_id(id);
        EXPECT_EQ(p.id, "grid-2x2") << id;
        EXPECT_EQ(p.cells.data(), GRID_2X2_CELLS.data()) << id;
        EXPECT_EQ(pattern_max_panels(id), 4) << id;
        EXPECT_TRUE(pattern_matches_genre(id, "anything")) << id;
    }
}

// These cells are compared against float literals, so each table must hold the nearest float to
// each decimal; a value built by arithmetic could land one float away and fail.
TEST(LayoutPattern, CellValuesAreTheNearestFloats) {
    EXPECT_EQ(SPLASH_CELLS[0], (Layout_Cell{0.02f, 0.02f, 0.96f, 0.96f}));
    EXPECT_EQ(WEBTOON_CELLS[2], (Layout_Cell{0.02f, 0.67f, 0.96f, 0.32f}));
    EXPECT_EQ(ACTION_DYNAMIC_CELLS[4], (Layout_Cell{0.02f, 0.71f, 0.96f, 0.27f}));
    EXPECT_EQ(WESTERN_3X3_CELLS[8], (Layout_Cell{0.68f, 0.68f, 0.30f, 0.29f}));
    EXPECT_EQ(DIALOGUE_HEAVY_CELLS[6], (Layout_Cell{0.02f, 0.74f, 0.47f, 0.22f}));
    EXPECT_EQ(MANGA_3_TIER_CELLS[3], (Layout_Cell{0.02f, 0.35f, 0.47f, 0.30f}));
}

struct Cell_Table_Case {
    std::string id;
    std::vector<Layout_Cell> cells;
};

// Cell order matters as much as the values, because auto_layout_pages gives the i-th panel of a
// page the i-th cell of its table.
TEST(LayoutPattern, EveryCellOfEveryTable) {
    const std::vector<Cell_Table_Case> cases = {
        {"grid-2x2",
         {{0.02f, 0.02f, 0.47f, 0.47f}, {0.51f, 0.02f, 0.47f, 0.47f}, {0.02f, 0.51f, 0.47f, 0.47f},
          {0.51f, 0.51f, 0.47f, 0.47f}}},
        {"manga-3-tier",
         {{0.02f, 0.02f, 0.30f, 0.30f}, {0.35f, 0.02f, 0.30f, 0.30f}, {0.68f, 0.02f, 0.30f, 0.30f},
          {0.02f, 0.35f, 0.47f, 0.30f}, {0.51f, 0.35f, 0.47f, 0.30f}, {0.02f, 0.68f, 0.96f, 0.30f}}},
        {"action-dynamic",
         {{0.02f, 0.02f, 0.60f, 0.35f}, {0.64f, 0.02f, 0.34f, 0.35f}, {0.02f, 0.40f, 0.34f, 0.28f},
          {0.38f, 0.40f, 0.60f, 0.28f}, {0.02f, 0.71f, 0.96f, 0.27f}}},
        {"splash-page", {{0.02f, 0.02f, 0.96f, 0.96f}}},
        {"webtoon-scroll",
         {{0.02f, 0.01f, 0.96f, 0.32f}, {0.02f, 0.34f, 0.96f, 0.32f}, {0.02f, 0.67f, 0.96f, 0.32f}}},
        {"western-3x3",
         {{0.02f, 0.02f, 0.30f, 0.29f}, {0.35f, 0.02f, 0.30f, 0.29f}, {0.68f, 0.02f, 0.30f, 0.29f},
          {0.02f, 0.35f, 0.30f, 0.29f}, {0.35f, 0.35f, 0.30f, 0.29f}, {0.68f, 0.35f, 0.30f, 0.29f},
          {0.02f, 0.68f, 0.30f, 0.29f}, {0.35f, 0.68f, 0.30f, 0.29f}, {0.68f, 0.68f, 0.30f, 0.29f}}},
        {"dialogue-heavy",
         {{0.02f, 0.02f, 0.47f, 0.22f}, {0.51f, 0.02f, 0.47f, 0.22f}, {0.02f, 0.26f, 0.47f, 0.22f},
          {0.51f, 0.26f, 0.47f, 0.22f}, {0.02f, 0.50f, 0.47f, 0.22f}, {0.51f, 0.50f, 0.47f, 0.22f},
          {0.02f, 0.74f, 0.47f, 0.22f}, {0.51f, 0.74f, 0.47f, 0.22f}}},
        {"cinematic-widescreen",
         {{0.02f, 0.02f, 0.96f, 0.22f}, {0.02f, 0.26f, 0.96f, 0.22f}, {0.02f, 0.50f, 0.96f, 0.22f},
          {0.02f, 0.74f, 0.96f, 0.22f}}},
    };
    for (const auto& c : cases) {
        const Layout_Pattern p = get_layout_pattern_by_id(c.id);
        // ASSERT rather than EXPECT: a short table would make the loop below index past the end of
        // the span.
        ASSERT_EQ(p.cells.size(), c.cells.size()) << c.id;
        for (std::size_t i = 0; i < c.cells.size(); ++i) {
            EXPECT_EQ(p.cells[i], c.cells[i]) << c.id << " cell " << i;
        }
    }
}

struct Genre_Case {
    std::string id;
    std::string genre;
    bool matches;
};

// Matching is against the whole genre word, case-sensitive and untrimmed: "Action", "action " and
// "manga action" miss manga-3-tier, although "action" hits it. An empty genre counts as a match
// for manga-3-tier, so an unset genre does not rule that pattern out.
TEST(LayoutPattern, GenreAffinityComparesTheWholeWordExactly) {
    const std::vector<Genre_Case> cases = {
        {"grid-2x2", "horror", true},
        {"splash-page", "Action", true},
        {"manga-3-tier", "", true},
        {"manga-3-tier", "manga", true},
        {"manga-3-tier", "action", true},
        {"manga-3-tier", "Action", false},
        {"manga-3-tier", "action ", false},
        {"manga-3-tier", "manga action", false},
        {"action-dynamic", "superhero", true},
        {"action-dynamic", "drama", false},
        {"webtoon-scroll", "slice-of-life", true},
        {"webtoon-scroll", "slice of life", false},
        {"western-3x3", "western-comic", true},
        {"western-3x3", "western", false},
        {"dialogue-heavy", "romance", true},
        {"dialogue-heavy", "rom", false},
        {"cinematic-widescreen", "scifi", true},
        {"cinematic-widescreen", "sci-fi", false},
        {"cinematic-widescreen", "noir", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pattern_matches_genre(c.id, c.genre), c.matches) << c.id << " / '" << c.genre << "'";
    }
}

// Inputs to select_best_pattern, and the pattern id it must return for them.
struct Selection_Case {
    std::int64_t panel_count;
    std::string genre;
    std::string preference;
    std::string expected_id;
};

// Traced for 5 panels, "drama" and preference "no-such-pattern": the unknown preference counts as
// four panels, which is too few, so it is skipped. action-dynamic holds five but does not match
// drama, so the smallest drama pattern that holds five, dialogue-heavy, is chosen. With 3 panels,
// the same unknown preference does hold them, so it wins and returns the grid it falls back to.
// With 10 panels nothing holds them, and the grid comes back anyway.
TEST(SelectBestPattern, PreferenceThenGenreThenPlainThenGrid) {
    const std::vector<Selection_Case> cases = {
        // Smallest sufficient pattern among the genre's, the earlier on ties.
        {0, "", "", "splash-page"},
        {1, "", "", "splash-page"},
        {1, "noir", "", "splash-page"},
        {2, "", "", "webtoon-scroll"},
        {2, "horror", "", "grid-2x2"},
        {3, "webtoon", "", "webtoon-scroll"},
        {3, "slice-of-life", "", "webtoon-scroll"},
        {3, "action", "", "grid-2x2"},
        {4, "", "", "grid-2x2"},
        {4, "action", "", "grid-2x2"},
        {5, "", "", "action-dynamic"},
        {5, "action", "", "action-dynamic"},
        {5, "drama", "", "dialogue-heavy"},
        {5, "manga", "", "manga-3-tier"},
        {6, "manga", "", "manga-3-tier"},
        {7, "manga", "", "dialogue-heavy"},
        {7, "action", "", "dialogue-heavy"},
        {9, "romance", "", "western-3x3"},
        {9, "western-comic", "", "western-3x3"},
        // No sufficient pattern suits the genre: the plain pass decides.
        {5, "horror", "", "action-dynamic"},
        {5, "Action", "", "action-dynamic"},
        {8, "noir", "", "dialogue-heavy"},
        // Nothing holds the panels.
        {10, "", "", "grid-2x2"},
        {40, "action", "", "grid-2x2"},
        // A preference wins whenever it holds the panels, whatever the genre.
        {2, "drama", "western-3x3", "western-3x3"},
        {9, "", "western-3x3", "western-3x3"},
        {1, "", "cinematic-widescreen", "cinematic-widescreen"},
        // A preference too small for the panels is ignored.
        {2, "horror", "splash-page", "grid-2x2"},
        {12, "", "western-3x3", "grid-2x2"},
        // An unknown preference counts as four panels and gives the grid.
        {3, "webtoon", "no-such-pattern", "grid-2x2"},
        {4, "", "no-such-pattern", "grid-2x2"},
        {5, "drama", "no-such-pattern", "dialogue-heavy"},
    };
    for (const auto& c : cases) {
        const Layout_Pattern p = select_best_pattern(c.panel_count, c.genre, c.preference);
        EXPECT_EQ(p.id, c.expected_id) << c.panel_count << " / '" << c.genre << "' / '" << c.preference << "'";
        // The returned pattern must carry the same panel limit that the lookup by its id reports.
        EXPECT_EQ(p.max_panels, pattern_max_panels(c.expected_id));
    }
}

// Panel numbers start at 100 rather than at the position, so a layout that renumbered panels would
// fail the comparisons below.
std::vector<Panel> make_panels(int count) {
    std::vector<Panel> panels;
    for (int i = 0; i < count; ++i) {
        panels.push_back(Panel{.panel_id = "panel_" + std::to_string(i), .panel_number = 100 + i});
    }
    return panels;
}

// One expected page: its pattern, the table its panels' cells come from and how many panels it
// takes.
struct Expected_Page {
    std::string pattern_id;
    std::span<const Layout_Cell> cells;
    std::size_t panels;
};

// width and height are expected on every page; with no panels there are no pages, so the zeros are
// never compared.
struct Layout_Case {
    int panel_count;
    Page_Size_Name page_size;
    std::string genre;
    std::string preference;
    std::vector<Expected_Page> pages;
    std::int64_t width;
    std::int64_t height;
};

// For twelve panels with "action" on a webtoon page, more than nine remain, so a four-panel grid
// page comes first. The last eight go to dialogue-heavy, the smallest action pattern that holds
// eight. With the western-3x3 preference, the same split gives a grid page and then western-3x3
// with eight of its nine cells. A page with fewer panels than cells, such as three on the grid,
// uses the first cells in table order.
TEST(AutoLayoutPages, PagesPatternsAndCells) {
    const std::vector<Layout_Case> cases = {
        {0, Page_Size_Name::A4, "action", "", {}, 0, 0},
        {1, Page_Size_Name::A4, "action", "", {{"splash-page", SPLASH_CELLS, 1}}, 2480, 3508},
        {3, Page_Size_Name::Letter, "action", "", {{"grid-2x2", GRID_2X2_CELLS, 3}}, 2550, 3300},
        {7, Page_Size_Name::Manga, "manga", "", {{"dialogue-heavy", DIALOGUE_HEAVY_CELLS, 7}}, 2158, 3035},
        {12,
         Page_Size_Name::Webtoon,
         "action",
         "",
         {{"grid-2x2", GRID_2X2_CELLS, 4}, {"dialogue-heavy", DIALOGUE_HEAVY_CELLS, 8}},
         800,
         1280},
        {12,
         Page_Size_Name::Square,
         "",
         "western-3x3",
         {{"grid-2x2", GRID_2X2_CELLS, 4}, {"western-3x3", WESTERN_3X3_CELLS, 8}},
         1080,
         1080},
        {3, static_cast<Page_Size_Name>(9), "", "no-such-pattern", {{"grid-2x2", GRID_2X2_CELLS, 3}}, 2480, 3508},
        // Twenty panels: four-panel grid pages until nine or fewer remain.
        {20,
         Page_Size_Name::A4,
         "",
         "",
         {{"grid-2x2", GRID_2X2_CELLS, 4},
          {"grid-2x2", GRID_2X2_CELLS, 4},
          {"grid-2x2", GRID_2X2_CELLS, 4},
          {"dialogue-heavy", DIALOGUE_HEAVY_CELLS, 8}},
         2480,
         3508},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.panel_count) + " panels, genre '" + c.genre + "', preference '" +
                     c.preference + "'");
        const std::vector<Panel> panels = make_panels(c.panel_count);
        const std::vector<Page_Layout> pages = auto_layout_pages(panels, c.page_size, c.genre, c.preference);
        ASSERT_EQ(pages.size(), c.pages.size());
        // next walks the flat input list across all pages, so panels must come out in input order,
        // with none repeated or skipped.
        std::size_t next = 0;
        for (std::size_t p = 0; p < pages.size(); ++p) {
            const Page_Layout& page = pages[p];
            // Pages are numbered from 1 in output order.
            EXPECT_EQ(page.page_number, static_cast<std::int64_t>(p + 1));
            EXPECT_EQ(page.pattern_id, c.pages[p].pattern_id);
            EXPECT_EQ(page.width, c.width);
            EXPECT_EQ(page.height, c.height);
            ASSERT_EQ(page.panels.size(), c.pages[p].panels);
            for (std::size_t i = 0; i < page.panels.size(); ++i, ++next) {
                EXPECT_EQ(page.panels[i].panel_id, panels[next].panel_id);
                EXPECT_EQ(page.panels[i].panel_number, panels[next].panel_number);
                EXPECT_EQ(page.panels[i].layout_cell, c.pages[p].cells[i]);
            }
        }
        // Every input panel was placed; this catches a layout that drops the tail of the list.
        EXPECT_EQ(next, panels.size());
    }
}

}  // namespace
}  // namespace inkloom
