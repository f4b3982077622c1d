#pragma once
// One view per screen, called by the workspace container while that screen
// is active. Each declares its elements inside the open workspace element.

#include "gui/types.h"
#include "shared/layout.h"

namespace inkloom {

void declare_story_workspace(const GUI_App_State& app, Breakpoint bp);
void declare_script_workspace(const GUI_App_State& app);
void declare_characters_workspace(const GUI_App_State& app);
// Fills the panel texture cache when it first shows a panel's image.
void declare_panels_workspace(GUI_App_State& app);
void declare_layout_workspace(const GUI_App_State& app);
void declare_bubbles_workspace(const GUI_App_State& app);
void declare_export_workspace(const GUI_App_State& app);
void declare_community_workspace(const GUI_App_State& app);

}  // namespace inkloom
