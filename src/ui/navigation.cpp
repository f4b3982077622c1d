#include "ui/navigation.h"

namespace inkloom {

App_Error navigate_to_screen(App_Controller& controller, App_Screen target) {
    if (!can_open_screen(controller.state, target)) return validation_error("screen blocked by workflow guards");
    controller.active_screen = target;
    return ok();
}

}  // namespace inkloom
