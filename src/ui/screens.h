#pragma once
// The screens a front end shows, their names, and when each may be opened.

#include <cstdint>
#include <string>

#include "core/types.h"

namespace inkloom {

enum class App_Screen : std::int64_t {
    Story = 0,
    Script = 1,
    Characters = 2,
    Panels = 3,
    Layout = 4,
    Bubbles = 5,
    Export = 6,
    Community = 7,
};

// The screen's display name ("Speech" for Bubbles; "Unknown" for a value
// outside the enumeration).
std::string screen_name(App_Screen screen);

// The screen that belongs to a workflow step (Story for an unknown step).
App_Screen screen_from_workflow(Workflow_Step step);

// The screen rule of inkloom and inkloom-lite: whether the project's
// contents allow the screen to be opened; the workflow step plays no part.
bool can_open_screen(const Comic_State& state, App_Screen target);

}  // namespace inkloom
