#pragma once
// The desktop window's pipeline actions.

#include <string_view>

#include "ui/controller.h"

namespace inkloom {

// The label of the next pipeline step: "generate script", "generate panels",
// "layout auto" or "export pdf".
std::string_view gui_next_hint(const App_Controller& controller);

}  // namespace inkloom
