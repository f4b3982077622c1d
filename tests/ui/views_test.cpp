/*
 * Tests the text rendering of the app: a header line, a body chosen by the active screen and a
 * status bar, joined by blank lines. Bodies report counts from the state rather than contents, and
 * the status bar gives the job count followed by an error, a progress percentage or idle.
 */
#include "ui/views.h"

#include <gtest/gtest.h>

#include "core/state.h"

namespace inkloom {
namespace {

// Whole expected output for a new project; the empty idea shows a placeholder, and genre and
// audience show the initial state's defaults.
const std::string FRESH_SCREEN =
    "[inkloom] screen=Story step=Story_Input mode=Casual\n"
    "\n"
    "Story\n"
    "- idea: (no story idea yet)\n"
    "- genre: action\n"
    "- audience: general\n"
    "\n"
    "jobs=0 | idle";

TEST(Views, FreshProjectScreen) {
    const App_Controller ctl = new_controller(new_initial_state());
    EXPECT_EQ(render_app_to_string(ctl), FRESH_SCREEN);
}

// A project with something in every part, shown on each screen in turn.
TEST(Views, EveryScreenBody) {
    Comic_State s = new_initial_state();
    s.story_idea = "  a robot learns to paint ";  // shown as it is, not trimmed
    s.story_genre = "sci-fi";
    s.target_audience = "teens";
    s.script.title = "Brush";
    // Counts differ across parts so each body line can be tied to the field it reads: 3 script
    // pages, 2 script characters, 1 project character, 4 images, 2 layouts, 3 bubble entries.
    s.script.pages = {Page{1}, Page{2}, Page{3}};
    s.script.characters = {Character{}, Character{}};
    s.characters = {Character{}};
    s.panel_images = {{"a", {}}, {"b", {}}, {"c", {}}, {"d", {}}};
    s.page_layouts = {Page_Layout{1}, Page_Layout{2}};
    // Only "a" has bubbles, yet the Bubbles screen reports 3, so it counts panel entries rather
    // than bubbles or non-empty lists.
    s.speech_bubbles = {{"a", {Speech_Bubble{}, Speech_Bubble{}}}, {"b", {}}, {"c", {}}};
    s.export_format = Export_Format::CBZ;
    App_Controller ctl = new_controller(std::move(s));

    struct Case {
        App_Screen screen;
        std::string body;
    };
    // Screen 9 is past every screen and gets a generic body.
    const Case cases[] = {
        {App_Screen::Story, "Story\n- idea:   a robot learns to paint \n- genre: sci-fi\n- audience: teens"},
        {App_Screen::Script, "Script\n- title: Brush\n- pages: 3\n- characters: 2"},
        {App_Screen::Characters, "Characters\n- count: 1"},
        {App_Screen::Panels, "Panels\n- generated images: 4"},
        {App_Screen::Layout, "Layout\n- pages: 2"},
        {App_Screen::Bubbles, "Speech\n- panels with bubbles: 3"},
        {App_Screen::Export, "Export\n- page layouts: 2\n- format: CBZ"},
        {App_Screen::Community, "Community\n- coming soon"},
        {static_cast<App_Screen>(9), "Unknown screen"},
    };
    for (const Case& c : cases) {
        ctl.active_screen = c.screen;
        EXPECT_EQ(render_screen_body(ctl), c.body);
        // The full string is always header, body and status bar joined by blank lines.
        EXPECT_EQ(render_app_to_string(ctl), render_header(ctl) + "\n\n" + c.body + "\n\njobs=0 | idle");
    }
    ctl.active_screen = App_Screen::Export;
    // The header's step comes from the workflow, not the screen, so the Export screen still shows
    // Story_Input.
    EXPECT_EQ(render_header(ctl), "[inkloom] screen=Export step=Story_Input mode=Casual");
}

TEST(Views, HeaderNamesStepAndMode) {
    App_Controller ctl = new_controller(new_initial_state());
    ctl.state.workflow.current_step = Workflow_Step::Speech_Bubbles;
    ctl.active_screen = App_Screen::Bubbles;
    ctl.state.user_mode = User_Mode::Professional;
    EXPECT_EQ(render_header(ctl), "[inkloom] screen=Speech step=Speech_Bubbles mode=Professional");
    ctl.state.user_mode = static_cast<User_Mode>(5);
    // An out-of-range mode renders as Casual.
    EXPECT_EQ(render_header(ctl), "[inkloom] screen=Speech step=Speech_Bubbles mode=Casual");
}

TEST(Views, ProgressAndStatusLine) {
    struct Case {
        bool generating;
        float progress;
        std::string error;
        std::string progress_text;
        std::string status;
    };
    // 99.6 shows as 100 and 150 as 150, so progress is rounded but not clamped; an error replaces
    // the progress text in the status bar whether or not generating, while render_progress ignores
    // it.
    const Case cases[] = {
        {false, 35.0f, "", "idle", "jobs=0 | idle"},
        {true, 35.0f, "", "generating 35%", "jobs=0 | generating 35%"},
        {true, 0.0f, "", "generating 0%", "jobs=0 | generating 0%"},
        {true, 99.6f, "", "generating 100%", "jobs=0 | generating 100%"},
        {true, 150.0f, "", "generating 150%", "jobs=0 | generating 150%"},
        {true, 12.0f, "disk full", "generating 12%", "jobs=0 | error: disk full"},
        {false, 0.0f, "disk full", "idle", "jobs=0 | error: disk full"},
    };
    for (const Case& c : cases) {
        App_Controller ctl = new_controller(new_initial_state());
        ctl.state.workflow.is_generating = c.generating;
        ctl.state.workflow.generation_progress = c.progress;
        ctl.state.workflow.error_message = c.error;
        EXPECT_EQ(render_progress(ctl.state), c.progress_text);
        EXPECT_EQ(render_status_bar(ctl), c.status);
    }
}

}  // namespace
}  // namespace inkloom
