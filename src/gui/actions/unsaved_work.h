#pragma once
// What a discard (New, Open, leaving the window) would lose: the project's
// unsaved changes, and the open panel editor's strokes and colour
// adjustments that have not been committed to the panel yet.

#include "editor/editor_types.h"
#include "gui/types.h"

namespace inkloom {

// The editor is open with strokes (or one being drawn), paint or an
// adjustment that changes the image.
bool editor_has_unsaved_edit(const Panel_Editor_State& editor);

// The project has unsaved changes, or the editor an unsaved edit.
bool has_unsaved_work(const GUI_App_State& app);

}  // namespace inkloom
