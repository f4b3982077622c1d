#pragma once
// inkloom-classic's desktop window session.

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom::classic {

// Opens the window and runs frames until the session ends: at once on
// SIGTERM or SIGINT, and when the window system asks the window to close
// (after the confirmation dialog while there are unsaved changes). Escape
// never ends it. The project moves into the session and back into state at
// the end (nothing is saved). A window that cannot open is an error and
// leaves state untouched.
App_Error run_gui_app(Comic_State& state);

}  // namespace inkloom::classic
