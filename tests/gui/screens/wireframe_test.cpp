// The page wireframe: where the page and its cells go in the slot, the cell
// rectangles recorded for each pattern at two window sizes, and cells
// selected by scripted clicks in the next frames (never through an overlay).

#include "gui/screens/wireframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/layout.h"
#include "core/script_panels.h"
#include "gui/app_state.h"
#include "gui/frame_driver.h"
#include "gui/sample_projects.h"
#include "gui/screens/wireframe_geometry.h"

namespace inkloom {
namespace {

constexpr float EPS = 0.01f;

TEST(Wireframe_Geometry, AnA4PageInAWideSlotIsLimitedByTheHeight) {
    const Page_Layout page{.width = 2480, .height = 3508};
    const Rectangle r = wireframe_page_rect(page, {10, 20, 400, 300});
    EXPECT_NEAR(r.width, 284.0f * 2480.0f / 3508.0f, EPS);  // about 200.78
    EXPECT_NEAR(r.height, 284.0f, EPS);
    EXPECT_NEAR(r.x, 10 + 8 + (384.0f - r.width) * 0.5f, EPS);  // about 91.61 in from the padding
    EXPECT_NEAR(r.y, 20 + 8, EPS);
}

TEST(Wireframe_Geometry, ASquarePageInATallSlotIsLimitedByTheWidth) {
    const Page_Layout page{.width = 1080, .height = 1080};
    const Rectangle r = wireframe_page_rect(page, {0, 0, 216, 416});
    EXPECT_NEAR(r.width, 200.0f, EPS);
    EXPECT_NEAR(r.height, 200.0f, EPS);
    EXPECT_NEAR(r.x, 8.0f, EPS);
    EXPECT_NEAR(r.y, 8.0f + 100.0f, EPS);
}

TEST(Wireframe_Geometry, APageWithoutSizeTakesTheDefaultAspect) {
    for (const Page_Layout& page : {Page_Layout{.width = 0, .height = 3508}, Page_Layout{.width = 2480, .height = -1}}) {
        const Rectangle r = wireframe_page_rect(page, {0, 0, 416, 216});
        EXPECT_NEAR(r.height, 200.0f, EPS);
        EXPECT_NEAR(r.width, 200.0f * 0.707f, EPS);
    }
}

void expect_rect_near(const Rectangle& r, const Rectangle& expected) {
    EXPECT_NEAR(r.x, expected.x, EPS);
    EXPECT_NEAR(r.y, expected.y, EPS);
    EXPECT_NEAR(r.width, expected.width, EPS);
    EXPECT_NEAR(r.height, expected.height, EPS);
}

TEST(Wireframe_Geometry, CellsSitTwoPixelsInsideTheirShareOfThePage) {
    const Rectangle page{100, 50, 200, 300};
    expect_rect_near(wireframe_cell_rect(page, {0.5f, 0.25f, 0.5f, 0.5f}), {202.0f, 127.0f, 96.0f, 146.0f});
}

// A cell is drawn only where it lies on its page: a cell four pages wide is
// a full-page cell in both looks; one with nothing on the page is not drawn,
// and its rectangle (which has no size) takes no click.
TEST(Wireframe_Geometry, CellsAreHeldToThePage) {
    const Rectangle page{100, 50, 200, 300};
    expect_rect_near(wireframe_cell_rect(page, {0.0f, 0.0f, 4.0f, 3.0f}), {102.0f, 52.0f, 196.0f, 296.0f});
    const Rectangle lite = lite_wireframe_cell_rect({10.0f, 20.0f, 300.0f, 100.0f}, {-0.5f, 0.0f, 1.0f, 3.0f});
    EXPECT_EQ(lite.x, 10.0f);
    EXPECT_EQ(lite.y, 20.0f);
    EXPECT_EQ(lite.width, 150.0f);
    EXPECT_EQ(lite.height, 100.0f);
    EXPECT_TRUE(wireframe_cell_drawn({0.0f, 0.0f, 4.0f, 3.0f}));
    for (const Layout_Cell& none : {Layout_Cell{}, Layout_Cell{0.25f, 0.25f, 0.0f, 0.5f}, Layout_Cell{1.5f, 0, 1, 1}}) {
        EXPECT_FALSE(wireframe_cell_drawn(none));
        const Rectangle r = wireframe_cell_rect(page, none);
        EXPECT_LT(r.width, 0.0f);
        EXPECT_LT(r.height, 0.0f);
    }
}

// A cell's picture is fitted into the whole cell, also where the cell
// reaches past the page, and cut to the cell's rectangle on the page: a
// cell at x 0.5, w 1 shows the left half of a picture twice as wide as
// high, not the whole picture made smaller; a cell on the page shows the
// whole picture fitted and centred.
TEST(Wireframe_Geometry, APictureIsFittedToTheWholeCellAndCutByThePage) {
    const Rectangle page{0, 0, 200, 200};
    struct Case {
        const char* name;
        Layout_Cell cell;
        Rectangle source, dest;
    };
    const Case cases[] = {
        // The whole cell is 196 x 196 at (102, 2): the picture 196 x 98 at
        // (102, 51), of which the part left of the page's edge (96 wide) is
        // drawn: 96 / 0.98 of the texture's 200 columns.
        {"past the right edge", {0.5f, 0.0f, 1.0f, 1.0f}, {0, 0, 96.0f / 0.98f, 100}, {102, 51, 96, 98}},
        // On the page: the whole texture, fitted and centred in 96 x 96.
        {"on the page", {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 200, 100}, {102, 126, 96, 48}},
        // A million pages wide and half a million high: the picture is
        // 199999992 x 99999996 from (4, 2); its top-left corner, a few
        // ten-thousandths of its texture, across the drawn cell.
        {"a million pages", {0.0f, 0.0f, 1e6f, 5e5f}, {0, 0, 194e-6f, 196e-6f}, {4, 2, 194, 196}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Wireframe_Picture p = wireframe_picture(page, c.cell, 200, 100);
        expect_rect_near(p.dest, c.dest);
        EXPECT_NEAR(p.source.x, c.source.x, EPS);
        EXPECT_NEAR(p.source.y, c.source.y, EPS);
        EXPECT_NEAR(p.source.width, c.source.width, EPS);
        EXPECT_NEAR(p.source.height, c.source.height, EPS);
    }
    // Nothing drawn: off the page, a cell of 4 pixels or less, no texture.
    for (const auto& [cell, w] : {std::pair{Layout_Cell{1.5f, 0, 1, 1}, 200.0f}, {Layout_Cell{0, 0, 0.03f, 1}, 200.0f},
                                  {Layout_Cell{0, 0, 1, 1}, 0.0f}}) {
        EXPECT_LE(wireframe_picture(page, cell, w, 100).dest.width, 0.0f);
    }
    EXPECT_EQ(wireframe_picture_box(page, {0.5f, 0.0f, 1.0f, 1.0f}).x, 196.0f);
    EXPECT_EQ(wireframe_picture_box(page, {0.0f, 0.0f, 1e30f, 1.0f}).x, 65536.0f);
}

TEST(Wireframe_Geometry, LiteCellsCoverTheWholeSlotInWholePixels) {
    const Rectangle r = lite_wireframe_cell_rect({10.5f, 20.0f, 301.0f, 99.0f}, {0.51f, 0.02f, 0.47f, 0.47f});
    EXPECT_EQ(r.x, 164.0f);  // 10.5 + 153.51
    EXPECT_EQ(r.y, 21.0f);   // 20 + 1.98
    EXPECT_EQ(r.width, 141.0f);
    EXPECT_EQ(r.height, 46.0f);
}

// A project of one page laid out with the pattern, every cell holding a panel.
Comic_State one_page_of(const std::string& pattern) {
    Comic_State state = test::with_images(test::scripted(1, static_cast<int>(pattern_max_panels(pattern))));
    state.page_layouts = auto_layout_pages(collect_script_panels(state.script), state.page_size, "", pattern);
    return state;
}

// The desktop frame on the Layout screen, with the wireframe's recording step
// after each frame as the drawing pass does it.
class Layout_Frames {
public:
    Layout_Frames(Comic_State state, int width = 1280, int height = 800)
        : app(new_gui_app_state(std::move(state), 0.0)), driver(app, width, height) {
        app.controller.active_screen = App_Screen::Layout;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            driver.frame();
            target = record_layout_wireframe(app);
        }
    }
    void click(float x, float y) {
        driver.click_at(x, y);
        frame();
    }
    void click_cell(std::size_t i) {
        const Rectangle& r = app.wireframe_cell_rects[i];
        click(r.x + r.width / 2, r.y + r.height / 2);
    }
    Rectangle slot() const {
        const clay::Bounding_Box b = test::Frame_Driver::element("LayoutWireframe").bounding_box;
        return {b.x, b.y, b.width, b.height};
    }

    GUI_App_State app;
    test::Frame_Driver driver;
    Wireframe_Target target;
};

TEST(Wireframe_Cells, EachPatternAtTwoWindowSizes) {
    const char* patterns[] = {"grid-2x2",       "manga-3-tier", "action-dynamic", "splash-page",
                              "webtoon-scroll", "western-3x3",  "dialogue-heavy", "cinematic-widescreen"};
    for (const char* pattern : patterns) {
        std::vector<float> page_widths;
        for (const auto& [w, h] : {std::pair{1280, 800}, std::pair{1920, 1200}}) {
            SCOPED_TRACE(std::string(pattern) + " at " + std::to_string(w) + "x" + std::to_string(h));
            Layout_Frames f(one_page_of(pattern), w, h);
            f.frame(2);
            const Page_Layout& page = f.app.controller.state.page_layouts.at(0);
            ASSERT_EQ(page.pattern_id, pattern);
            ASSERT_NE(f.target.page, nullptr);
            const Rectangle slot = f.slot();
            ASSERT_GT(slot.width, 100);
            ASSERT_GT(slot.height, 100);
            ASSERT_EQ(f.app.wireframe_cell_count, static_cast<std::int64_t>(page.panels.size()));

            // The page keeps its aspect, fills the slot (less 8 pixels) on one axis and is centred on the other.
            const Rectangle p = wireframe_page_rect(page, slot);
            EXPECT_NEAR(p.width / p.height, 2480.0f / 3508.0f, 0.001f);
            EXPECT_NEAR(p.x - slot.x, slot.x + slot.width - (p.x + p.width), EPS);
            EXPECT_NEAR(p.y - slot.y, slot.y + slot.height - (p.y + p.height), EPS);
            EXPECT_TRUE(std::abs(p.height - (slot.height - 16)) < EPS || std::abs(p.width - (slot.width - 16)) < EPS);
            page_widths.push_back(p.width);

            for (std::size_t i = 0; i < page.panels.size(); ++i) {
                SCOPED_TRACE("cell " + std::to_string(i));
                const Layout_Cell& c = page.panels[i].layout_cell;
                const Rectangle& r = f.app.wireframe_cell_rects[i];
                EXPECT_NEAR(r.x, p.x + c.x * p.width + 2, EPS);
                EXPECT_NEAR(r.y, p.y + c.y * p.height + 2, EPS);
                EXPECT_NEAR(r.width, c.w * p.width - 4, EPS);
                EXPECT_NEAR(r.height, c.h * p.height - 4, EPS);
                EXPECT_GE(r.x, p.x);
                EXPECT_GE(r.y, p.y);
                EXPECT_LE(r.x + r.width, p.x + p.width);
                EXPECT_LE(r.y + r.height, p.y + p.height);
            }
        }
        EXPECT_GT(page_widths[1], page_widths[0]) << pattern << ": the larger window gives a larger page";
    }
}

TEST(Wireframe_Cells, ClicksSelectAndClearACell) {
    Layout_Frames f(one_page_of("grid-2x2"));
    f.frame(2);
    ASSERT_EQ(f.app.layout_selected_panel, -1);
    f.click_cell(2);
    EXPECT_EQ(f.app.layout_selected_panel, 2);
    f.click_cell(1);
    EXPECT_EQ(f.app.layout_selected_panel, 1);
    f.click_cell(1);
    EXPECT_EQ(f.app.layout_selected_panel, -1);

    // Between two cells, and on a cell's very edge.
    f.click_cell(3);
    const Rectangle& left = f.app.wireframe_cell_rects[0];
    const Rectangle& right = f.app.wireframe_cell_rects[1];
    f.click((left.x + left.width + right.x) / 2, left.y + 10);
    EXPECT_EQ(f.app.layout_selected_panel, 3);
    f.click(right.x, right.y + right.height);
    EXPECT_EQ(f.app.layout_selected_panel, 1);
}

TEST(Wireframe_Cells, SixteenCellsAtMostCanBeSelected) {
    Comic_State state = test::with_images(test::scripted(1, 17));
    Page_Layout page{.page_number = 1, .pattern_id = "strips", .width = 1000, .height = 1700};
    for (int i = 0; i < 17; ++i) {
        page.panels.push_back({"p" + std::to_string(i + 1), i + 1, {0.0f, i / 17.0f, 1.0f, 1.0f / 17.0f}});
    }
    state.page_layouts = {page};
    Layout_Frames f(std::move(state));
    f.frame(2);
    EXPECT_EQ(f.app.wireframe_cell_count, 16);
    // The seventeenth cell, below the sixteenth.
    const Rectangle& last = f.app.wireframe_cell_rects[15];
    f.click(last.x + last.width / 2, last.y + last.height * 1.5f);
    EXPECT_EQ(f.app.layout_selected_panel, -1);
    f.click_cell(15);
    EXPECT_EQ(f.app.layout_selected_panel, 15);
}

TEST(Wireframe_Cells, NothingIsRecordedOrSelectedUnderAnOverlay) {
    Layout_Frames f(one_page_of("grid-2x2"));
    f.frame(2);
    const Rectangle cell = f.app.wireframe_cell_rects[0];
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "confirmation dialog" : "help card");
        if (confirm) {
            f.app.show_confirm_overlay = true;
            f.app.pending_confirm = Pending_Confirm_Action::Reset_Project;
        } else {
            f.app.show_help_overlay = true;
        }
        f.frame(2);
        EXPECT_EQ(f.target.page, nullptr);
        EXPECT_EQ(f.app.wireframe_cell_count, 0);
        f.click(cell.x + cell.width / 2, cell.y + cell.height / 2);
        EXPECT_EQ(f.app.layout_selected_panel, -1);

        // Closed, but still fading out: still nothing to hit.
        f.app.show_help_overlay = false;
        f.app.show_confirm_overlay = false;
        f.app.pending_confirm = Pending_Confirm_Action::None;
        f.frame();
        EXPECT_EQ(f.app.wireframe_cell_count, 0);
        f.frame(60);
        EXPECT_EQ(f.app.wireframe_cell_count, 4);
    }
    f.click(cell.x + cell.width / 2, cell.y + cell.height / 2);
    EXPECT_EQ(f.app.layout_selected_panel, 0);
}

TEST(Wireframe_Cells, OtherScreensAndEmptyProjectsLeaveTheRecordAlone) {
    Layout_Frames f(one_page_of("manga-3-tier"));
    f.frame(2);
    ASSERT_EQ(f.app.wireframe_cell_count, 6);
    f.app.controller.active_screen = App_Screen::Bubbles;
    f.frame();
    EXPECT_EQ(f.target.page, nullptr);
    EXPECT_EQ(f.app.wireframe_cell_count, 6);

    Layout_Frames empty(test::with_images(test::scripted(1, 2)));
    empty.frame(2);
    EXPECT_EQ(empty.target.page, nullptr);
    EXPECT_EQ(empty.app.wireframe_cell_count, 0);
}

TEST(Wireframe_Cells, TheClampedPageCursorPicksThePage) {
    Comic_State state = test::laid_out(test::scripted(3, 4));
    state.page_layouts.push_back(one_page_of("splash-page").page_layouts[0]);
    const auto last = static_cast<std::int64_t>(state.page_layouts.size()) - 1;
    Layout_Frames f(std::move(state));
    f.app.summary_opts.layout_page_cursor = 40;
    f.frame(2);
    ASSERT_NE(f.target.page, nullptr);
    EXPECT_EQ(f.target.page, &f.app.controller.state.page_layouts[static_cast<std::size_t>(last)]);
    EXPECT_EQ(f.app.wireframe_cell_count, 1);
    EXPECT_EQ(f.app.summary_opts.layout_page_cursor, 40) << "the cursor is clamped on read, never written back";
}

}  // namespace
}  // namespace inkloom
