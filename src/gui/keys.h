#pragma once
// The frame's keyboard handling. The frame calls these in this order (see
// runtime.h):
//   handle_plain_keys        help key, Escape, the panel editor's keys (and its undo)
//   (Compact breakpoint: the sidebar is forced collapsed here, by the frame)
//   handle_screen_keys       sidebar toggle, screen digits, field selection
//   handle_confirmation_keys the confirmation dialog's answer, once per frame
//   handle_shortcut_keys     Control shortcuts and function keys; not called
//                            while fv.interaction_locked
// then, after the click dispatch, the selected field's edit (text_fields.h).
// An Escape press that none of these takes (no editor, help card or
// confirmation open when the frame began) ends the session; the frame
// decides that, the handlers need not.

#include "gui/frame_input.h"
#include "gui/text_fields.h"
#include "gui/types.h"

namespace inkloom {

void handle_plain_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);
void handle_screen_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);
void handle_confirmation_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);
void handle_shortcut_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);

}  // namespace inkloom
