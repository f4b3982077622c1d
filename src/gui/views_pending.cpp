// Stand-ins for the views until they are built: the frame's containers stay
// empty and nothing is drawn over them. Each definition here goes when the
// view that provides it lands.

#include "gui/views.h"

namespace inkloom {

void declare_sidebar(const GUI_App_State&, Breakpoint) {}
void declare_pipeline_bar(const GUI_App_State&, Breakpoint) {}
void declare_workspace(GUI_App_State&, bool, bool, bool, bool, bool, bool, std::int64_t, Breakpoint, std::int32_t) {}
void declare_bottom_bar(const GUI_App_State&, bool, bool, bool, std::string_view, bool, Breakpoint) {}
void declare_help_overlay(Breakpoint, float) {}
void declare_confirm_overlay(Pending_Confirm_Action, Breakpoint, float) {}
void declare_toast(const Action_Log&) {}
void draw_layout_wireframe(GUI_App_State&) {}

}  // namespace inkloom
