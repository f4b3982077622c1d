/*
 * Changes what the controller shows. navigate_to_screen asks the program's screen rule about the
 * project's contents. set_workflow_step checks the workflow transition, records the step and moves
 * the screen to the one belonging to that step.
 */
#include "ui/navigation.h"

#include "core/workflow.h"
#include "program/program.h"

namespace inkloom {

App_Error navigate_to_screen(App_Controller& controller, App_Screen target) {
    if (!program_procedures().can_open_screen(controller.state, target)) return validation_error("screen blocked by workflow guards");
    controller.active_screen = target;
    return ok();
}

}  // namespace inkloom

namespace inkloom::ui {

App_Error set_workflow_step(App_Controller& controller, Workflow_Step next) {
    const Workflow_Step curr = controller.state.workflow.current_step;
    // Re-entering the current step is allowed: it brings its screen back.
    if (next != curr && !can_transition(curr, next)) return validation_error("invalid workflow transition");
    core::set_workflow_step(controller.state, next);
    // The screen is set from the step directly, without the content rule that navigate_to_screen
    // applies.
    controller.active_screen = screen_from_workflow(next);
    return ok();
}

}  // namespace inkloom::ui
