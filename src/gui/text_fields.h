#pragma once
// The ten text fields of the desktop window and the one text box that edits
// the selected field. The box exists only where the current screen declares
// the field's element; typing then edits the field's text in place: typed
// characters go in at the cursor, Backspace and Delete remove a character,
// Left, Right, Home and End move the cursor. Nothing is cut: a text has no
// length limit. Typed characters are ignored while Control or Alt is held
// (the window system reports the letter of a Ctrl+S as typed text).

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/frame_input.h"
#include "gui/types.h"

namespace inkloom {

// "field_idea", "field_genre", "field_audience", "field_export",
// "field_pages", "field_project", "field_autosave", "field_bubble_text",
// "field_char_desc", "field_panel_prompt" for 0 to 9; empty otherwise.
std::string_view field_id_for_index(std::int64_t idx);
// The text the field edits (the first three inside the project), or nullptr.
std::string* field_ptr_for_index(GUI_App_State& app, std::int64_t idx);

// The frame's edit of the selected field, after the click dispatch, when no
// overlay was open as the frame began. An edit that changes the text marks
// the project dirty. False when the field's element is not in the layout.
bool edit_selected_field(GUI_App_State& app, const Frame_Input& in);

// Whether the field has the keyboard: it is the selected field, the latest
// finished layout shows it and no overlay is open.
bool field_has_keyboard(const GUI_App_State& app, std::int64_t field);

// Draws the selected field's text box over its element (drawing only).
void render_raygui_fields(GUI_App_State& app, const Frame_Input& in);

}  // namespace inkloom
