// Stand-ins for the screen views until they are built: each declares one
// empty element with the id its screen starts with in an empty project.
// Each definition here goes when the view that provides it lands.

#include <string_view>

#include "gui/screens/screen_views.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {

namespace {
void declare_placeholder(std::string_view id) { clay::Element placeholder({.id = clay::make_id(id)}); }
}  // namespace

void declare_layout_workspace(const GUI_App_State&) { declare_placeholder("LayoutEmpty"); }
void declare_bubbles_workspace(const GUI_App_State&) { declare_placeholder("BubblesEmpty"); }

}  // namespace inkloom
