#pragma once
// Screen changes and the guarded workflow step change.

#include "core/types.h"
#include "shared/errors.h"
#include "ui/controller.h"

namespace inkloom {

// Opens the screen when the program's screen rule allows it; else "screen blocked by
// workflow guards" (Validation) and the screen stays.
App_Error navigate_to_screen(App_Controller& controller, App_Screen target);

}  // namespace inkloom

namespace inkloom::ui {

// The guarded step change: refuses a transition the workflow does not allow
// ("invalid workflow transition", Validation) unless the step is the current
// one; else records the step (core::set_workflow_step) and shows its screen.
App_Error set_workflow_step(App_Controller& controller, Workflow_Step next);

}  // namespace inkloom::ui
