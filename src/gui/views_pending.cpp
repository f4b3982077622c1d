// Stand-ins for the views until they are built: nothing is drawn over the
// interface. Each definition here goes when the view that provides it lands.

#include "gui/views.h"

namespace inkloom {

void draw_layout_wireframe(GUI_App_State&) {}

}  // namespace inkloom
