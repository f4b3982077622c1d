#pragma once
// inkloom-classic's desktop window session.

#include "core/types.h"
#include "shared/errors.h"

namespace inkloom::classic {

// Opens the window and runs frames until the window system asks it to close
// or Escape is pressed with nothing open; the project moves into the session
// and back into state at the end (nothing is saved). A window that cannot
// open is an error and leaves state untouched.
App_Error run_gui_app(Comic_State& state);

}  // namespace inkloom::classic
