/*
 * Checks which of the eight app screens may open for a given project state. The same table is
 * checked against classic::can_open_screen and against navigate_to_screen on a controller, so both
 * answer alike.
 */
#include "classic/screen_rule.h"

#include <gtest/gtest.h>

#include "core/state.h"
#include "program/program.h"
#include "ui/controller.h"
#include "ui/navigation.h"

namespace inkloom {
namespace {

// One table row: which parts of the state get one element, and the expected answer for screen
// indexes 0 to 7.
struct Screen_Case {
    const char* what;
    bool script_pages;
    bool script_characters;
    bool state_characters;
    bool images;
    bool layouts;
    bool open[8];  // Story .. Community
};

// Each true flag adds a single default-made element; the rule only asks whether a list is empty.
Comic_State state_for(const Screen_Case& c) {
    Comic_State s = new_initial_state();
    if (c.script_pages) s.script.pages.push_back(Page{});
    if (c.script_characters) s.script.characters.push_back(Character{});
    if (c.state_characters) s.characters.push_back(Character{});
    if (c.images) s.panel_images["p"] = Panel_Image{"file:///x.png", 1, 1, 1, ""};
    if (c.layouts) s.page_layouts.push_back(Page_Layout{});
    return s;
}

// Characters asks for the script's characters; Panels for script pages and
// the project's characters or panel images; navigation consults this rule
// in this program.
TEST(ClassicScreenRule, EachScreenOpensOnItsOwnCondition) {
    // Indexes 0 and 7 open in every row; index 3 also opens with pages and images but no
    // characters, and indexes 5 and 6 need only layouts.
    const Screen_Case cases[] = {
        {"empty project", false, false, false, false, false, {1, 0, 0, 0, 0, 0, 0, 1}},
        {"pages only", true, false, false, false, false, {1, 1, 0, 0, 0, 0, 0, 1}},
        {"script characters, no pages", false, true, false, false, false, {1, 0, 1, 0, 0, 0, 0, 1}},
        {"pages and project characters", true, false, true, false, false, {1, 1, 0, 1, 0, 0, 0, 1}},
        {"images only", false, false, false, true, false, {1, 0, 0, 0, 1, 0, 0, 1}},
        {"pages and images, no characters", true, false, false, true, false, {1, 1, 0, 1, 1, 0, 0, 1}},
        {"layouts only", false, false, false, false, true, {1, 0, 0, 0, 0, 1, 1, 1}},
        {"everything", true, true, true, true, true, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Screen_Case& c : cases) {
        const Comic_State state = state_for(c);
        for (int s = 0; s < 8; ++s) {
            // Screen indexes follow the App_Screen enum order, which the open arrays assume.
            const auto screen = static_cast<App_Screen>(s);
            EXPECT_EQ(classic::can_open_screen(state, screen), c.open[s]) << c.what << " screen " << s;
            // A fresh controller per screen keeps one navigation from changing the state seen by
            // the next.
            App_Controller controller = new_controller(state);
            EXPECT_EQ(is_ok(navigate_to_screen(controller, screen)), c.open[s]) << c.what << " screen " << s;
        }
        // A value one past the last screen is refused for every state.
        EXPECT_FALSE(classic::can_open_screen(state, static_cast<App_Screen>(8))) << c.what;
    }
}

}  // namespace
}  // namespace inkloom
