#pragma once
// The action log card: the latest status messages with their age, coloured
// by kind, and the buttons that reset the view, write the session report,
// copy the log, write the diagnostics file and clear the log.

#include "gui/types.h"

namespace inkloom {

void declare_action_log(const GUI_App_State& app);

}  // namespace inkloom
