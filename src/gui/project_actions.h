#pragma once
// The desktop window's project file actions.

#include <string>

#include "core/types.h"

namespace inkloom {

// Called every frame: saves the project when autosave is on, the project is
// dirty and the interval has passed since the last attempt. The status text
// to push, or the empty text when nothing was attempted.
std::string autosave_tick_with_message(std::string& project_path, const Comic_State& state, bool autosave_enabled,
                                       bool& is_dirty, double& last_autosave_at, double& last_save_at,
                                       double autosave_interval_s);

}  // namespace inkloom
