#pragma once
// The keyboard of inkloom-classic's window: the seven text fields typed into
// directly, the field-selection and screen keys, the function keys and the
// Ctrl and Ctrl+Shift shortcuts. Every shortcut that runs an action shows
// the action's status exactly as the matching button does.

#include <cstddef>
#include <cstdint>
#include <string>

#include "classic/gui/window_state.h"
#include "gui/actions/diagnostics.h"
#include "platform/frame_input.h"

namespace inkloom::classic {

void append_char(std::string& dst, char ch);
// Drops the last character (all its bytes, as pasted text may hold more
// than ASCII); nothing when dst is empty.
void pop_char(std::string& dst);

// The backing text of field 0 to 6 (the first three are in the project),
// or nullptr for any other number.
std::string* selected_field_ptr(Classic_Window& win, std::int64_t field);
const std::string* selected_field_ptr(const Classic_Window& win, std::int64_t field);
// A copy of that text; empty for any other number.
std::string selected_field_value(Classic_Window& win, std::int64_t field);

// 6 rows become 4, anything else 6: "Log lines: %d".
std::string toggle_log_lines_with_message(std::int32_t& log_show_lines);
// "Log order: oldest first" or "Log order: newest first" for the new order.
std::string toggle_log_order_with_message(bool& log_oldest_first);

// The diagnostics of this moment, for the report, copy and file actions.
Diagnostics_Action_Context diagnostics_context(const Classic_Window& win, const Classic_Frame_Values& fv,
                                               const std::string& next_hint);

// The digit keys 1..8 switch screens (a refused screen pushes nothing);
// Tab and F1..F4, F11, F12 select a field. True when the input held one of
// those field keys (also one that selects the field already selected).
// `brings` is the character the key brings (0: none): a key of the number
// row that types another character than its digit (the "é" of a French
// layout's 2, Shift+2's "@") is typing and switches no screen.
bool apply_screen_and_field_keys(Classic_Window& win, const Frame_Input& in, std::int32_t brings = 0);
// F5..F10, then the Ctrl and Ctrl+Shift shortcuts.
void apply_function_keys(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in);
void apply_ctrl_shortcuts(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in);
// What the help key "/" makes of the frame's event at `index`. A typed "/"
// is a stroke that opens or closes the help card (Typed_Stroke: the stroke
// that closes it types "/"), except the "/" that a held key's repeat brings
// (Held: neither stroke nor typing; a repeat of a key that types no
// character, such as Enter or an arrow, brings none). A press of the slash key is no stroke
// itself when a character comes right after it (that character decides:
// a layout may put another character there); with Control or Alt down, or
// with no character after it, the press is a stroke that types nothing.
enum class Help_Key { None, Stroke, Typed_Stroke, Held };
Help_Key help_key_of(const Frame_Input& in, std::size_t index);
// Types one character into the selected field (printable ASCII; digits
// only into the interval field) and marks the project dirty; false when
// the field takes no such character.
bool type_character(Classic_Window& win, std::int32_t code);
// A press of Backspace drops the selected field's last character and marks
// the project dirty, also when the field is empty; true when it did.
bool apply_backspace(Classic_Window& win, const Frame_Input& in);
// Ctrl+V: the clipboard's text goes in at the end of the selected field
// (its fields have no cursor) under inkloom's paste rules: line breaks and
// tabs become spaces, other control characters are left out, a path refuses
// them and a paste past its limit. The interval field keeps what typing
// would: the clipboard's digits, every other character left out ("Paste
// refused: the autosave interval takes digits only" when none is left), and
// refuses a paste that would read more than 300 seconds ("Paste refused:
// the autosave interval is at most 300 seconds"). Returns what happened
// ("Pasted 4 characters into the story idea"); the empty text when the
// clipboard holds no text at all.
std::string paste_clipboard_into_selected_field_with_message(Classic_Window& win);

// The script source toggle of Ctrl+G and the source buttons.
std::string select_script_source(bool& use_deepseek_script, bool deepseek, bool has_deepseek_key);
// Steps the Script screen's page cursor or the Panels screen's panel cursor
// (as `screen` is one or the other) by delta, wrapping; pushes "Viewing
// script page %d/%d" or "Viewing panel %d/%d". Nothing for another screen
// or with nothing to view.
void step_summary_cursor(Classic_Window& win, App_Screen screen, std::int64_t delta);
// Ctrl+Backspace and the Clear Field button: empties the selected field,
// "Cleared selected field" or "Selected field already empty".
std::string clear_field_with_message(Classic_Window& win);
// New and Open: a dirty project or a running job asks for confirmation
// first, unless Shift is held.
void request_reset(Classic_Window& win, bool shift_down);
void request_open(Classic_Window& win, bool shift_down);

}  // namespace inkloom::classic
