// The layout checks behind the detail card's badges: coverage of each of the
// eight patterns filled with panels, images missing, cells off the page, and
// hand-made broken pages.

#include "gui/view_helpers/layout_validation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout.h"

namespace inkloom {
namespace {

// A page of the pattern with a panel in every cell ("c0", "c1" ...).
Page_Layout full_page(const std::string& pattern_id, std::int64_t width = 2480, std::int64_t height = 3508) {
    // Cells are x, y, width and height as fractions of the page, as BrokenPages shows: a cell at
    // 0.51 with width 0.49 ends exactly at the edge.
    Page_Layout page{.page_number = 1, .pattern_id = pattern_id, .width = width, .height = height};
    const Layout_Pattern pattern = get_layout_pattern_by_id(pattern_id);
    for (std::size_t i = 0; i < pattern.cells.size(); ++i) {
        // Each panel is numbered from 1 and takes the pattern's cell of the same index unchanged,
        // so the page's coverage is the sum of the pattern's cell areas.
        page.panels.push_back({"c" + std::to_string(i), static_cast<std::int64_t>(i + 1), pattern.cells[i]});
    }
    return page;
}

Panel_Map<Panel_Image> images_for(const Page_Layout& page) {
    Panel_Map<Panel_Image> images;
    // One image per panel id, so a page from full_page has no missing binding. The URL is the same
    // for all.
    for (const Page_Layout_Panel& p : page.panels) images[p.panel_id] = Panel_Image{.url = "file:///tmp/x.png"};
    return images;
}

// western-3x3 at 78.3% is the one pattern below the 80% floor of coverage_ok, yet its bindings and
// bounds still pass.
TEST(Layout_Validation, TheEightPatternsFilledWithImages) {
    struct Case {
        const char* pattern;
        float coverage;
        bool coverage_ok;
        std::int64_t panels;
    };
    // Cell areas summed by hand from the patterns' tables.
    const Case cases[] = {
        {"grid-2x2", 88.36f, true, 4},         {"manga-3-tier", 84.0f, true, 6},
        {"action-dynamic", 85.14f, true, 5},   {"splash-page", 92.16f, true, 1},
        {"webtoon-scroll", 92.16f, true, 3},   {"western-3x3", 78.3f, false, 9},
        {"dialogue-heavy", 82.72f, true, 8},   {"cinematic-widescreen", 84.48f, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        const Page_Layout page = full_page(c.pattern);
        const Layout_Validation_Result v = validate_layout_page(page, images_for(page));
        EXPECT_NEAR(v.coverage_pct, c.coverage, 0.01f);
        EXPECT_EQ(coverage_ok(v.coverage_pct), c.coverage_ok);
        EXPECT_EQ(v.total_panels, c.panels);
        EXPECT_EQ(v.missing_bindings, 0);
        EXPECT_EQ(v.bounds_violations, 0);
        EXPECT_TRUE(bindings_ok(v));
        EXPECT_TRUE(bounds_ok(v));
    }
}

// Coverage sums width × height of every cell, neither clipped to the page nor merged. The
// overlapping pair gives 0.64 + 0.64 = 128%, and the cell past the right edge (0.52 + 0.49 = 1.01)
// still counts 0.49 × 0.5 = 24.5%.
TEST(Layout_Validation, BrokenPages) {
    struct Case {
        const char* name;
        std::vector<Page_Layout_Panel> panels;
        std::int64_t width;
        std::int64_t height;
        std::vector<std::string> with_image;
        float coverage;
        std::int64_t missing;
        std::int64_t out_of_bounds;
    };
    // A cell that ends exactly at 1.0 is in bounds; going below 0 or past 1 on either axis is one
    // violation. The zero-area cell c still counts as a panel and, with a, as a missing image,
    // giving 2. A page of zero width or height gives 0% coverage and no violation.
    const Case cases[] = {
        {"cell ends exactly at the edge", {{"a", 1, {0.51f, 0.0f, 0.49f, 1.0f}}}, 100, 100, {"a"}, 49.0f, 0, 0},
        {"cell past the right edge", {{"a", 1, {0.52f, 0.0f, 0.49f, 0.5f}}}, 100, 100, {"a"}, 24.5f, 0, 1},
        {"cell left of the page", {{"a", 1, {-0.01f, 0.0f, 0.5f, 0.5f}}}, 100, 100, {"a"}, 25.0f, 0, 1},
        {"cell above the page", {{"a", 1, {0.0f, -0.2f, 0.5f, 0.5f}}}, 100, 100, {"a"}, 25.0f, 0, 1},
        {"cell below the page", {{"a", 1, {0.0f, 0.6f, 0.5f, 0.5f}}}, 100, 100, {"a"}, 25.0f, 0, 1},
        {"overlapping cells count twice",
         {{"a", 1, {0, 0, 0.8f, 0.8f}}, {"b", 2, {0.2f, 0.2f, 0.8f, 0.8f}}},
         100, 100, {"a", "b"}, 128.0f, 0, 0},
        {"panels without image",
         {{"a", 1, {0, 0, 0.5f, 1}}, {"b", 2, {0.5f, 0, 0.5f, 1}}, {"c", 3, {0, 0, 0, 0}}},
         100, 100, {"b"}, 100.0f, 2, 0},
        {"page of width 0", {{"a", 1, {0, 0, 1, 1}}}, 0, 3508, {"a"}, 0.0f, 0, 0},
        {"page of height 0", {{"a", 1, {0, 0, 1, 1}}}, 2480, 0, {"a"}, 0.0f, 0, 0},
        {"no panels", {}, 100, 100, {}, 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Page_Layout page{.page_number = 1, .pattern_id = "x", .panels = c.panels, .width = c.width,
                               .height = c.height};
        Panel_Map<Panel_Image> images;
        // A default Panel_Image is enough: a panel counts as bound when its id is a key of the
        // map.
        for (const std::string& id : c.with_image) images[id] = Panel_Image{};
        const Layout_Validation_Result v = validate_layout_page(page, images);
        EXPECT_NEAR(v.coverage_pct, c.coverage, 0.01f);
        EXPECT_EQ(v.missing_bindings, c.missing);
        EXPECT_EQ(v.bounds_violations, c.out_of_bounds);
        // total_panels counts every declared panel, including zero-area and out-of-bounds ones.
        EXPECT_EQ(v.total_panels, static_cast<std::int64_t>(c.panels.size()));
        EXPECT_EQ(bindings_ok(v), c.missing == 0);
        EXPECT_EQ(bounds_ok(v), c.out_of_bounds == 0);
    }
}

// The accepted range is 80 to 105 percent with both ends included; 79.9, 105.1 and the empty
// page's 0 fail.
TEST(Layout_Validation, CoverageVerdictIncludesBothEnds) {
    EXPECT_TRUE(coverage_ok(80.0f));
    EXPECT_TRUE(coverage_ok(105.0f));
    EXPECT_FALSE(coverage_ok(79.9f));
    EXPECT_FALSE(coverage_ok(105.1f));
    EXPECT_FALSE(coverage_ok(0.0f));
}

}  // namespace
}  // namespace inkloom
