// inkloom-lite's Layout and Bubbles screens: their earlier texts, sizes and
// colours, and a wireframe that draws a plain diagram with nothing to select.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/actions/bubble_actions.h"
#include "gui/app_state.h"
#include "gui/sample_projects.h"
#include "gui/screens/bubbles_screen.h"
#include "gui/screens/wireframe.h"
#include "gui/theme/theme.h"
#include "gui/screens/screen_test.h"
#include "support/layout_frames.h"

namespace inkloom {
namespace {

using namespace gui;
using test::color_text;
using Texts = std::vector<std::string>;

// Separator spliced into the expected header texts below; it is compared byte for byte.
const std::string BULLET = "\xE2\x80\xA2";

class Lite_Screens : public test::Screen_Test {
protected:
    // Every test in this fixture lays out a 1280x900 window.
    Lite_Screens() : Screen_Test(1280, 900) {}
};

TEST_F(Lite_Screens, TheEmptyLayoutCard) {
    // A project with images but no layouts gets the empty card on the Layout screen and no header.
    show(test::with_images(test::scripted(1, 2)), App_Screen::Layout);
    EXPECT_FALSE(f().has("LayoutHeader"));
    const Texts card = texts("LayoutEmpty");
    // At least five texts are required so that taking the first four is in range; only those four
    // are pinned and the rest may vary.
    ASSERT_GE(card.size(), 5u);
    EXPECT_EQ(Texts(card.begin(), card.begin() + 4),
              (Texts{"Layout", "No layouts yet.", "Generate panels first, then click 'Layout Pages' or press F7",
                     "Page Size"}));
    EXPECT_NE(f().text_in("LayoutEmpty", "Layout Pattern"), nullptr);
    EXPECT_EQ(f().box("btn_pattern_western-3x3").width, 90);
    EXPECT_EQ(f().box("btn_pattern_western-3x3").height, 56);
    EXPECT_EQ(color_text(f().background("btn_pattern_western-3x3")), color_text(rgba(32, 32, 46)));
    // The pattern button holds two texts, its name and its panel limit, in that order.
    EXPECT_EQ(texts("btn_pattern_western-3x3"), (Texts{"Western", "9 max"}));
}

TEST_F(Lite_Screens, TheLayoutDetailCard) {
    Comic_State state = test::laid_out(test::scripted(1, 4));
    // Copying page 1's layout and numbering it 2 makes the header read "Page 1/2" and gives the
    // list a second row.
    state.page_layouts.push_back(state.page_layouts[0]);
    state.page_layouts[1].page_number = 2;
    show(std::move(state), App_Screen::Layout);
    g.app.layout_selected_panel = 0;
    // The extra frame lays out the selection: the selected row is prefixed "> ", the other row two
    // spaces, and the selected row still has no fill.
    g.frame();
    EXPECT_EQ(texts("LayoutDetailHeader"), (Texts{"Page 1/2 " + BULLET + " grid-2x2 " + BULLET + " 4 panels", "Regen"}));
    EXPECT_FALSE(f().has("LayoutDetailInfo"));
    EXPECT_FALSE(f().has("LayoutLeftCol"));
    EXPECT_FALSE(f().has("LayoutPanelInfo"));
    // The wireframe takes about 40% of the detail content's width, allowing up to 8 pixels of
    // difference.
    EXPECT_NEAR(f().box("LayoutWireframe").width, 0.4f * f().box("LayoutDetailContent").width, 8.0f);
    EXPECT_EQ(texts("layout_row_0"), Texts{"> 01 grid-2x2 (4)"});
    EXPECT_EQ(texts("layout_row_1"), Texts{"  02 grid-2x2 (4)"});
    EXPECT_EQ(color_text(f().background("layout_row_0")), color_text(CLAY_NONE));
    EXPECT_EQ(f().box("layout_row_1").height, 20);
}

TEST_F(Lite_Screens, TheWireframeRecordsNoCells) {
    show(test::laid_out(test::scripted(1, 4)), App_Screen::Layout);
    // Recording finds the page to draw yet leaves wireframe_cell_count at 0.
    const Wireframe_Target target = record_layout_wireframe(g.app);
    EXPECT_NE(target.page, nullptr);
    EXPECT_EQ(g.app.wireframe_cell_count, 0);
}

TEST_F(Lite_Screens, TheBubbleEditor) {
    show(test::laid_out(test::scripted(1, 2)), App_Screen::Bubbles);
    // Two bubbles are added to panel p1 through the controller, and the following frame lays them
    // out as two rows.
    action_add_bubble(g.app.controller, "p1");
    action_add_bubble(g.app.controller, "p1");
    g.frame();
    EXPECT_EQ(texts("BubblesNav"),
              (Texts{"Page 1/1 " + BULLET + " 2 panels", "< Page", "Page >", "< Panel", "Panel >"}));
    EXPECT_EQ(texts("BubbleTextRow").front(), "Text:");
    // Only the selected first row carries the extra "x" text; the second row holds its label
    // alone.
    EXPECT_EQ(texts("bubble_row_0"), (Texts{"> [Normal] New bubble", "x"}));
    EXPECT_EQ(texts("bubble_row_1"), Texts{"  [Normal] New bubble"});
    // Neither a per-row spacer nor a spacer after the list is declared.
    EXPECT_FALSE(f().has("bubble_row_spacer_0"));
    EXPECT_FALSE(f().has("BubbleListSpacer"));
    // Bubble type button 0 takes CLAY_ACCENT and button 1 the plain fill given by the numbers.
    EXPECT_EQ(color_text(f().background("btn_btype_0")), color_text(CLAY_ACCENT));
    EXPECT_EQ(color_text(f().background("btn_btype_1")), color_text(rgba(42, 42, 58)));
    EXPECT_EQ(color_text(clay_text_color_for_bubble_type(false)), color_text(rgba(190, 190, 210)));
    EXPECT_EQ(f().box("field_bubble_text").height, 34);
    EXPECT_EQ(color_text(f().border("field_bubble_text").color), color_text(rgba(55, 55, 75)));
}

TEST_F(Lite_Screens, TheEmptyBubblesCard) {
    // With images but no layouts, the Bubbles screen shows only its empty card's three texts.
    show(test::with_images(test::scripted(1, 2)), App_Screen::Bubbles);
    EXPECT_EQ(texts("BubblesEmpty"),
              (Texts{"Bubbles", "No layouts yet.", "Run Layout Auto first, then use this screen to edit speech bubbles"}));
}

}  // namespace
}  // namespace inkloom
