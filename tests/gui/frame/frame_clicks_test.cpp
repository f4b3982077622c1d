// The frame's ids are the contract with the click dispatch: a scripted click
// at the place where the frame declared an element reaches its action.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/state.h"
#include "gui/app_state.h"
#include "gui/fake_platform.h"
#include "gui/frame_driver.h"
#include "support/layout_frames.h"
#include "support/test_support.h"

namespace inkloom {
namespace {

using test::Frame_Driver;

// One scripted click: the element's id and index, a setup applied to a fresh app state before the
// first frame, and a predicate that must hold on that state after the frame that handles the
// click.
struct Click_Case {
    const char* id;
    std::uint32_t index;
    std::function<void(GUI_App_State&)> prepare;
    std::function<bool(const GUI_App_State&)> done;
};

// The fake platform is a member, so it stays in place for the whole body of each test, across
// every frame the drivers run.
class Frame_Clicks_Test : public test::Offline_Folder_Test {
protected:
    test::Scoped_Fake_Platform platform;
};

TEST_F(Frame_Clicks_Test, EachFrameElementReachesItsAction) {
    const auto nothing = [](GUI_App_State&) {};
    // Stages a project with pages only, with no images and no layouts; the Nav 1 and PStep 0 cases
    // rely on it to reach the Script screen, while Nav 4 without it is expected to be refused by
    // the workflow guards.
    const auto with_script = [](GUI_App_State& app) {
        test::stage_project(app.controller.state, true, false, false);
    };
    const Click_Case cases[] = {
        {"Nav", 1, with_script,
         [](const GUI_App_State& a) { return a.controller.active_screen == App_Screen::Script; }},
        {"Nav", 4, nothing,
         [](const GUI_App_State& a) { return a.status_msg == "screen blocked by workflow guards"; }},
        {"PStep", 0, with_script,
         [](const GUI_App_State& a) { return a.controller.active_screen == App_Screen::Script; }},
        {"btn_toggle_sidebar", 0, nothing, [](const GUI_App_State& a) { return a.sidebar_collapsed; }},
        {"btn_help", 0, nothing, [](const GUI_App_State& a) { return a.show_help_overlay; }},
        {"btn_mode_pro", 0, nothing,
         [](const GUI_App_State& a) { return a.controller.state.user_mode == User_Mode::Professional; }},
        {"btn_autosave_toggle", 0, nothing, [](const GUI_App_State& a) { return !a.autosave_enabled; }},
        {"btn_panels", 0, nothing,
         [](const GUI_App_State& a) { return a.status_msg == "Click [FAL] then [Panels] to generate via FAL"; }},
        {"btn_layout", 0, nothing,
         [](const GUI_App_State& a) { return a.status_msg == "Generate panels before layout"; }},
        {"btn_log_reset", 0, [](GUI_App_State& a) { a.log_show_lines = 2; },
         [](const GUI_App_State& a) { return a.log_show_lines == 6 && a.status_msg == "Reset log view"; }},
        {"btn_log_clear", 0, nothing, [](const GUI_App_State& a) { return a.action_log.count == 0; }},
        {"btn_new", 0, [](GUI_App_State& a) { a.is_dirty = true; },
         [](const GUI_App_State& a) {
             return a.show_confirm_overlay && a.pending_confirm == Pending_Confirm_Action::Reset_Project;
         }},
    };
    // Each case builds its own app state from the initial state, so the effects of one click never
    // reach the next case.
    for (const Click_Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.index));
        GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
        c.prepare(app);
        Frame_Driver d(app);
        // The first frame lays the elements out so their boxes can be looked up; the click is then
        // handled by the second frame.
        d.frame();
        const clay::Element_Data element = clay::get_element_data(clay::make_id(c.id, c.index));
        // A case whose id and index were not declared in the frame stops here rather than clicking
        // at a zero box.
        ASSERT_TRUE(element.found);
        const clay::Bounding_Box b = element.bounding_box;
        // Clicks the box's centre, e.g. a box at 10,100 of 240 x 34 is clicked at 130,117.
        d.click_at(b.x + b.width / 2, b.y + b.height / 2);
        d.frame();
        // The status message is printed on failure, since most actions report their outcome there.
        EXPECT_TRUE(c.done(app)) << app.status_msg;
    }
}

TEST_F(Frame_Clicks_Test, TheConfirmationButtonsAnswerTheDialog) {
    // Runs once for each answer of the dialog.
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm_yes" : "confirm_no");
        GUI_App_State app = new_gui_app_state(new_initial_state(), 0.0);
        // Sets up the state the btn_new click case leaves behind: a dirty project with the reset
        // confirmation open.
        app.is_dirty = true;
        app.show_confirm_overlay = true;
        app.pending_confirm = Pending_Confirm_Action::Reset_Project;
        Frame_Driver d(app);
        d.frames(2);
        const clay::Bounding_Box b =
            clay::get_element_data(clay::make_id(confirm ? "confirm_yes" : "confirm_no")).bounding_box;
        d.click_at(b.x + b.width / 2, b.y + b.height / 2);
        d.frames(2);
        EXPECT_FALSE(app.show_confirm_overlay);
        // Either answer closes the overlay; only the message tells which one was taken.
        EXPECT_EQ(app.status_msg, confirm ? "Reset project" : "Cancelled destructive action");
    }
}

}  // namespace
}  // namespace inkloom
