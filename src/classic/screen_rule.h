#pragma once
// inkloom-classic's rule for which screens navigation may open.

#include "core/types.h"
#include "ui/screens.h"

namespace inkloom::classic {

// Story and Community always; Script when the script has pages; Characters
// when the script has characters; Panels when the script has pages and the
// project has characters or panel images (a script without characters
// still gets its placeholder panels, which the screen shows and makes
// again one by one); Layout when a panel image exists; Bubbles and Export
// when a page layout exists; any other value never.
bool can_open_screen(const Comic_State& state, App_Screen target);

}  // namespace inkloom::classic
