/*
 * Checks the values a fresh Comic_State gets from new_initial_state, that two fresh states keep
 * separate strings, and that dispose_state empties every list and map of a filled state while
 * leaving its texts alone. The last case also shows that disposing a fresh state changes nothing,
 * because its lists and maps start empty.
 */
#include "core/dispose.h"
#include "core/state.h"

#include <gtest/gtest.h>

namespace inkloom {
namespace {

TEST(InitialState, Defaults) {
    const Comic_State s = new_initial_state();
    EXPECT_EQ(s.project.project_id, "proj_todo");
    EXPECT_EQ(s.project.project_name, "Untitled Comic");
    EXPECT_EQ(s.project.created_at_iso, "");
    EXPECT_EQ(s.user_mode, User_Mode::Casual);
    EXPECT_EQ(s.story_idea, "");
    EXPECT_EQ(s.story_genre, "action");
    EXPECT_EQ(s.target_audience, "general");
    EXPECT_EQ(s.art_style, "manga");
    EXPECT_TRUE(s.script.pages.empty());
    EXPECT_TRUE(s.characters.empty());
    EXPECT_TRUE(s.panel_images.empty());
    EXPECT_EQ(s.export_format, Export_Format::PDF);
    EXPECT_EQ(s.page_size, Page_Size_Name::A4);
    EXPECT_EQ(s.color_profile, Color_Profile::RGB);
    EXPECT_EQ(s.workflow.current_step, Workflow_Step::Story_Input);
    EXPECT_TRUE(s.workflow.completed_steps.empty());
    EXPECT_FALSE(s.workflow.is_generating);
    EXPECT_EQ(s.workflow.generation_progress, 0.0f);
}

TEST(InitialState, StatesShareNothing) {
    Comic_State a = new_initial_state();
    const Comic_State b = new_initial_state();
    // Writing into one state's genre string and then reading the other's shows that the two calls
    // return independent storage; if they shared a buffer, b would read "Xction".
    a.story_genre[0] = 'X';
    EXPECT_EQ(b.story_genre, "action");
}

TEST(Dispose, EmptiesEveryListOfAPopulatedState) {
    Comic_State s = new_initial_state();
    Character hero{.id = "c1", .character_sheet_urls = {"a", "b"}};
    s.script.title = "T";
    s.script.characters = {hero};
    s.script.pages = {Page{.page_number = 1, .panels = {Panel{.panel_id = "p1"}}}};
    // The state's character list is filled as well as the script's, so the test checks that both
    // lists are emptied.
    s.characters = s.script.characters;
    s.panel_images["p1"] = Panel_Image{.url = "u"};
    s.panel_errors["p1"] = "e";
    s.page_layouts = {Page_Layout{.page_number = 1}};
    s.speech_bubbles["p1"] = {Speech_Bubble{.id = "b1"}};
    s.workflow.completed_steps = {Workflow_Step::Generating_Script};

    dispose_state(s);
    EXPECT_TRUE(s.script.characters.empty());
    EXPECT_TRUE(s.script.pages.empty());
    EXPECT_EQ(s.script.title, "T");  // texts are left as they are
    EXPECT_TRUE(s.characters.empty());
    EXPECT_TRUE(s.panel_images.empty());
    EXPECT_TRUE(s.panel_errors.empty());
    EXPECT_TRUE(s.page_layouts.empty());
    EXPECT_TRUE(s.speech_bubbles.empty());
    EXPECT_TRUE(s.workflow.completed_steps.empty());

    // A fresh state has nothing to empty, so dispose_state must leave every field as it was;
    // comparing it with a copy taken before the call checks all fields at once through the state's
    // equality operator.
    Comic_State fresh = new_initial_state();
    const Comic_State copy = fresh;
    dispose_state(fresh);
    EXPECT_EQ(fresh, copy);
}

}  // namespace
}  // namespace inkloom
