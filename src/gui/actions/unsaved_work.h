#pragma once
// What a discard (New, Open, leaving the window) would lose: the project's
// unsaved changes, the open panel editor's strokes and colour adjustments
// that have not been committed to the panel yet, and bubble text typed into
// the bubble editor's field and not yet written into its bubble.

#include "editor/editor_types.h"
#include "gui/types.h"

namespace inkloom {

// The editor is open with strokes (or one being drawn), paint or an
// adjustment that changes the image.
bool editor_has_unsaved_edit(const Panel_Editor_State& editor);

// The bubble text being edited differs from the text of the bubble it was
// taken from, and Save would write it there (it is not empty and the bubble
// is still there).
bool bubble_text_pending(const GUI_App_State& app);

// The project has unsaved changes, the editor an unsaved edit, or the bubble
// editor typed text not yet written into its bubble.
bool has_unsaved_work(const GUI_App_State& app);

}  // namespace inkloom
