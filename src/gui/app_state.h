#pragma once
// The desktop state at the start of a window session.

#include "core/types.h"
#include "gui/types.h"

namespace inkloom {

inline constexpr std::string_view DEFAULT_EXPORT_PATH = "./gui_export.pdf";

// Takes the project over into the controller (the screen follows its
// workflow step) and sets every field to its start value: paths
// "./gui_export.pdf" and "./gui_project.comic.json" (where autosave writes
// until another path is confirmed), 2 pages, autosave on every 20 s counted
// from now, the log view at 6 lines newest first, the
// Script summary switches on, no cell selected, the sidebar at the build's
// width, the texture cache empty, and the status "GUI ready" pushed as the
// log's first entry.
GUI_App_State new_gui_app_state(Comic_State state, double now);

}  // namespace inkloom
