#pragma once
// The ten text fields of the desktop window and the one text box that edits
// the selected field. The box exists only where the current screen declares
// the field's element; typing then edits the field's text in place: typed
// characters go in at the cursor, Backspace and Delete remove a character,
// Left, Right, Home and End move the cursor. Every typed character of the
// frame is typing, also in the frame of a Ctrl or Alt shortcut (the text a
// shortcut's own key brings never reaches the snapshot); an editing key
// pressed with Control or Alt down is a shortcut and edits nothing. A text
// has no length limit, except a path, which
// holds at most PATH_FIELD_MAX_BYTES bytes (what the system can open);
// nothing is ever cut: what would go past the limit is refused and said so.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/frame_input.h"
#include "gui/types.h"
#include "layout_engine/layout_engine.h"

namespace inkloom {

inline constexpr std::size_t PATH_FIELD_MAX_BYTES = 4095;

// What Ctrl+V says when the window gets no text from the clipboard: it
// holds none, or a text copied in another program that is too large to
// reach the window (past about 1 MB).
inline constexpr const char* NO_TEXT_FROM_CLIPBOARD =
    "The clipboard holds no text the window can take (none, or over about 1 MB copied in another program)";

// "field_idea", "field_genre", "field_audience", "field_export",
// "field_pages", "field_project", "field_autosave", "field_bubble_text",
// "field_char_desc", "field_panel_prompt" for 0 to 9; empty otherwise.
std::string_view field_id_for_index(std::int64_t idx);
// The text the field edits (the first three inside the project), or nullptr.
std::string* field_ptr_for_index(GUI_App_State& app, std::int64_t idx);
// What the status line calls the field: "story idea", "export path", ...
std::string_view field_name_for_index(std::int64_t idx);

// Whether the field's text is one the project file keeps (the story idea,
// genre and audience) or an edit on its way into it (bubble text, character
// and panel descriptions): a change to it is a change of the project. The
// export and project paths, the page count and the autosave interval are
// the window's own: the project file does not keep them, so changing them
// leaves the project as it was.
bool field_edits_project(std::int64_t idx);

// The selected field's element is in the latest finished layout (called
// before the frame declares its own, it tells what the window shows).
bool selected_field_shown(const GUI_App_State& app);

// The edit of the selected field by the input's events, in their order (the
// frame hands it one event at a time, while the field has the keyboard at
// that event's place): a character is inserted at the cursor, Backspace,
// Delete, the arrows, Home and End edit where the cursor then is. An edit that changes the text of
// a field that edits the project marks the project dirty. False when the
// field's element is not in the layout.
bool edit_selected_field(GUI_App_State& app, const Frame_Input& in);

// Whether the field has the keyboard: it is the selected field, the latest
// finished layout shows it and no overlay is open, save a question a job
// asked while the field had the keys (confirm_leaves_keys_to_field).
bool field_has_keyboard(const GUI_App_State& app, std::int64_t field);

// Ctrl+Backspace: empties the selected field, "Cleared selected field", or
// says "Selected field already empty". The fields 0 to 6 are emptied
// whether or not the screen shows them (genre and audience, chosen with
// chips, have no box of their own); a bubble text, character description
// or panel prompt while its box is shown, where it has the keyboard. Only
// emptying a field that edits the project marks the project dirty.
std::string clear_selected_field_with_message(GUI_App_State& app);

// Ctrl+V: the clipboard's text goes in at the cursor of the selected field
// (which the window shows), under the typing rules: bytes that are no UTF-8
// become U+FFFD, line breaks and tabs become spaces (a path refuses them, as
// every control character), and a path refuses a paste that would pass its
// limit. Returns what happened, e.g. "Pasted 12 characters into the story idea".
std::string paste_into_selected_field_with_message(GUI_App_State& app);
// The same rules on a text of field idx (its name and whether it is a path):
// the clipboard's text goes in at byte `at` (at most the text's end), and
// `at` moves past it; pasted says whether the text changed. Returns what
// happened, as above.
std::string paste_text_at(std::int64_t idx, std::string& text, std::size_t& at, std::string_view clipboard,
                          bool& pasted);

// The part of a one-line text that a box `room` pixels wide shows with the
// cursor in view: bytes [begin, end) and the cursor's distance from the
// start of `begin`. The text starts at the box's left edge while the cursor
// fits there, else it scrolls so the cursor sits at the right edge. Only the
// characters near the cursor are measured (advance gives one character's
// width), so the cost does not grow with the text's length.
struct Visible_Text {
    std::size_t begin = 0;
    std::size_t end = 0;
    float cursor_x = 0.0f;
};
using Char_Advance = std::function<float(std::string_view character)>;
Visible_Text visible_text(std::string_view text, std::size_t cursor, float room, const Char_Advance& advance);

// Where the element's commands are drawn: its box within the clipping that
// the layout applies to it (a scrolled container, the workspace between the
// bars). Nothing when the layout drew nothing of it.
std::optional<clay::Bounding_Box> visible_box_of(std::span<const clay::Render_Command> commands,
                                                 clay::Element_Id id);

// Draws the selected field's text box over its element, clipped as the
// element is (drawing only).
void render_raygui_fields(GUI_App_State& app, std::span<const clay::Render_Command> commands);

}  // namespace inkloom
