#pragma once
// What a discard (New, Open, leaving the window) would lose: the project's
// unsaved changes, the open panel editor's strokes and colour adjustments
// that have not been committed to the panel yet, and text typed into an edit
// field (a bubble's text, a character's description, a panel's prompt) and
// not yet written into the item it was taken from.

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
// The character description being edited differs from the description of
// the character it was taken from (which is still there).
bool character_description_pending(const GUI_App_State& app);
// The panel prompt being edited differs from the description of the panel
// it was taken from (which is still there).
bool panel_prompt_pending(const GUI_App_State& app);
// Any of the three above.
bool typed_text_pending(const GUI_App_State& app);

// The project has unsaved changes, the editor an unsaved edit, or an edit
// field typed text not yet written into its item.
bool has_unsaved_work(const GUI_App_State& app);

}  // namespace inkloom
