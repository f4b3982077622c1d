// Long lists on a big project: the panel list, the bubble rows and the
// Export screen's page lines declare only the rows in view, so the frame
// stays within the layout engine's element limits and the bottom bar stays;
// scrolled to the end, each list shows its last row in its box. A project
// of 10,000 panels shows every screen whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gui/sample_projects.h"
#include "screen_test.h"

namespace inkloom {
namespace {

// 10,000 panels on 2,000 pages, with images and laid out.
const Comic_State& ten_thousand_panels() {
    static const Comic_State state = test::laid_out(test::scripted(2000, 5));
    return state;
}

class Long_Lists : public test::Screen_Test {
protected:
    // The wheel turned far down over the element, then two frames.
    void scroll_to_end(const std::string& id) {
        const clay::Bounding_Box b = f().box(id);
        clay::set_pointer_state({b.x + b.width / 2, b.y + b.height / 2}, false);
        clay::update_scroll_containers(false, {0, -1.0e9f}, 1.0f / 60.0f);
        g.frame(2);
    }
    // The frame kept within the engine's limits and shows the bottom bar.
    void expect_whole_frame() {
        EXPECT_TRUE(f().errors().empty());
        EXPECT_TRUE(f().has("BottomBar"));
        EXPECT_TRUE(f().has("btn_new"));
        EXPECT_LT(f().commands().size(), 1000u);
    }
};

struct List_Case {
    const char* name;
    App_Screen screen;
    const char* list;
    const char* row;          // the rows' id label with their index; "" when rows carry no id
    std::int64_t last;        // the last row's index
    std::string last_text;    // a text of the last row
};

TEST_F(Long_Lists, DeclareOnlyTheRowsInView) {
    Comic_State project = ten_thousand_panels();
    for (int i = 0; i < 500; ++i) {
        project.speech_bubbles["p1"].push_back(Speech_Bubble{.id = "b" + std::to_string(i), .panel_id = "p1",
                                                             .text = "line " + std::to_string(i)});
    }
    const Page_Layout& last_page = project.page_layouts.back();
    const std::vector<List_Case> cases{
        {"panel list", App_Screen::Panels, "PanelGridRight", "panel_row_", 9999, "10000 p2000#5"},
        {"bubble rows", App_Screen::Bubbles, "BubbleListScroll", "bubble_row_", 499, "[Normal] line 499"},
        {"export page lines", App_Screen::Export, "ExportPagesList", "",
         static_cast<std::int64_t>(project.page_layouts.size()) - 1,
         "Page " + std::to_string(last_page.page_number) + " - " + last_page.pattern_id + " - " +
             std::to_string(last_page.panels.size()) + " panels"},
    };
    for (const List_Case& c : cases) {
        SCOPED_TRACE(c.name);
        show(project, c.screen);
        expect_whole_frame();
        const std::string row = c.row;
        if (!row.empty()) {
            EXPECT_TRUE(f().has(row + "0"));
            EXPECT_FALSE(f().has(row + std::to_string(c.last)));
        }
        const auto shows_last = [&] {
            const std::vector<std::string> lines = texts(c.list);
            return std::find(lines.begin(), lines.end(), c.last_text) != lines.end();
        };
        EXPECT_FALSE(shows_last());

        scroll_to_end(c.list);
        expect_whole_frame();
        EXPECT_TRUE(shows_last());
        if (!row.empty()) {
            // The last row keeps its index in the whole list and lies in the list's box.
            ASSERT_TRUE(f().has(row + std::to_string(c.last)));
            const clay::Bounding_Box list = f().box(c.list);
            const clay::Bounding_Box last = f().box(row + std::to_string(c.last));
            EXPECT_GE(last.y, list.y);
            EXPECT_LE(last.y + last.height, list.y + list.height + 0.5f);
            EXPECT_FALSE(f().has(row + "0"));
        }
    }
}

TEST_F(Long_Lists, TenThousandPanelsShowEveryScreenWhole) {
    for (const App_Screen screen : {App_Screen::Story, App_Screen::Script, App_Screen::Characters, App_Screen::Panels,
                                    App_Screen::Layout, App_Screen::Bubbles, App_Screen::Export,
                                    App_Screen::Community}) {
        SCOPED_TRACE(static_cast<int>(screen));
        show(ten_thousand_panels(), screen);
        expect_whole_frame();
    }
}

}  // namespace
}  // namespace inkloom
