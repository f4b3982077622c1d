#pragma once
// The keyboard of inkloom-classic's window: the seven text fields typed into
// directly, the field-selection and screen keys, the function keys and the
// Ctrl and Ctrl+Shift shortcuts. Every shortcut that runs an action shows
// the action's status exactly as the matching button does.

#include <cstdint>
#include <string>

#include "classic/gui/window_state.h"
#include "gui/actions/diagnostics.h"
#include "platform/frame_input.h"

namespace inkloom::classic {

void append_char(std::string& dst, char ch);
// Drops the last byte; nothing when dst is empty.
void pop_char(std::string& dst);

// The backing text of field 0 to 6 (the first three are in the project),
// or nullptr for any other number.
std::string* selected_field_ptr(Classic_Window& win, std::int64_t field);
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
// Tab and F1..F4, F11, F12 select a field.
void apply_screen_and_field_keys(Classic_Window& win, const Frame_Input& in);
// F5..F10, then the Ctrl and Ctrl+Shift shortcuts.
void apply_function_keys(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in);
void apply_ctrl_shortcuts(Classic_Window& win, const Classic_Frame_Values& fv, const Frame_Input& in);
// Printable characters into the selected field (digits only into the
// interval field; never "/", the help key; nothing while Control or Alt is
// held), then Backspace.
void apply_typing(Classic_Window& win, const Frame_Input& in);

// The script source toggle of Ctrl+G and the source buttons.
std::string select_script_source(bool& use_deepseek_script, bool deepseek, bool has_deepseek_key);
// Steps the Script screen's page cursor or the Panels screen's panel cursor
// by delta, wrapping; pushes "Viewing script page %d/%d" or "Viewing panel
// %d/%d". Nothing on other screens or with nothing to view.
void step_summary_cursor(Classic_Window& win, std::int64_t delta);
// New and Open: a dirty project without Shift asks for confirmation first.
void request_reset(Classic_Window& win, bool shift_down);
void request_open(Classic_Window& win, bool shift_down);

}  // namespace inkloom::classic
