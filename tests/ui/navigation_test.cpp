/*
 * Tests ui::set_workflow_step, which moves the workflow to a new step through the controller.
 * Allowed moves set the step, record it in completed_steps and switch the active screen to that
 * step's screen. Refused moves return a Validation error and leave state and screen as they were,
 * and the generation flags stay untouched.
 */
#include "ui/navigation.h"

#include <gtest/gtest.h>

#include "core/state.h"

namespace inkloom {
namespace {

TEST(GuardedStep, RefusesWhatTheWorkflowDoesNotAllow) {
    struct Case {
        Workflow_Step from;
        Workflow_Step to;
        bool allowed;
        // For refused rows this field is unused; the screen must stay Community as set before the
        // call.
        App_Screen screen_after;  // when allowed
    };
    // Forward steps, going back from Generating_Script and a restart from Complete are allowed;
    // skipping ahead, going back from Script_Review and jumping from Complete to Generating_Script
    // are refused.
    const Case cases[] = {
        {Workflow_Step::Story_Input, Workflow_Step::Generating_Script, true, App_Screen::Story},
        {Workflow_Step::Generating_Script, Workflow_Step::Script_Review, true, App_Screen::Script},
        {Workflow_Step::Generating_Script, Workflow_Step::Story_Input, true, App_Screen::Story},
        {Workflow_Step::Speech_Bubbles, Workflow_Step::Complete, true, App_Screen::Export},
        {Workflow_Step::Complete, Workflow_Step::Story_Input, true, App_Screen::Story},
        // The current step again is no transition but is allowed.
        {Workflow_Step::Layout, Workflow_Step::Layout, true, App_Screen::Layout},
        {Workflow_Step::Story_Input, Workflow_Step::Layout, false, App_Screen::Community},
        {Workflow_Step::Script_Review, Workflow_Step::Story_Input, false, App_Screen::Community},
        {Workflow_Step::Complete, Workflow_Step::Generating_Script, false, App_Screen::Community},
    };
    for (const Case& c : cases) {
        Comic_State s = new_initial_state();
        s.workflow.current_step = c.from;
        App_Controller ctl = new_controller(std::move(s));
        // Community belongs to no step, so a changed screen proves the call moved it.
        ctl.active_screen = App_Screen::Community;
        const App_Controller before = ctl;
        const App_Error err = ui::set_workflow_step(ctl, c.to);
        const std::string label = std::to_string(static_cast<int>(c.from)) + "->" + std::to_string(static_cast<int>(c.to));
        if (c.allowed) {
            EXPECT_EQ(err, ok()) << label;
            EXPECT_EQ(ctl.state.workflow.current_step, c.to) << label;
            // completed_steps starts empty, so one allowed move leaves exactly the target in it.
            EXPECT_EQ(ctl.state.workflow.completed_steps, std::vector<Workflow_Step>{c.to}) << label;
            EXPECT_EQ(ctl.active_screen, c.screen_after) << label;
        } else {
            EXPECT_EQ(err, new_error(App_Error_Code::Validation, "invalid workflow transition", false)) << label;
            EXPECT_EQ(ctl.state, before.state) << label;
            EXPECT_EQ(ctl.active_screen, App_Screen::Community) << label;
        }
    }
}

TEST(GuardedStep, LeavesGenerationFlagsAlone) {
    App_Controller ctl = new_controller(new_initial_state());
    ctl.state.workflow.is_generating = true;
    ctl.state.workflow.generation_progress = 35.0f;
    ctl.state.workflow.error_message = "earlier";
    ASSERT_EQ(ui::set_workflow_step(ctl, Workflow_Step::Generating_Script), ok());
    ASSERT_EQ(ui::set_workflow_step(ctl, Workflow_Step::Story_Input), ok());
    ASSERT_EQ(ui::set_workflow_step(ctl, Workflow_Step::Generating_Script), ok());
    // The second move to Generating_Script adds no duplicate, so the list keeps the order of first
    // visits.
    EXPECT_EQ(ctl.state.workflow.completed_steps,
              (std::vector<Workflow_Step>{Workflow_Step::Generating_Script, Workflow_Step::Story_Input}));
    EXPECT_TRUE(ctl.state.workflow.is_generating);
    EXPECT_EQ(ctl.state.workflow.generation_progress, 35.0f);
    EXPECT_EQ(ctl.state.workflow.error_message, "earlier");
}

}  // namespace
}  // namespace inkloom
