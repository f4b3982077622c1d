#pragma once
// The frame's keyboard handling. The frame hands its events over one at a
// time, in the order they came (see runtime.h): for each, the selected
// field takes it while it has the keyboard (text_fields.h), then come these,
// in this order:
//   handle_plain_keys        the window's close request, the help key,
//                            Escape, the panel editor's keys and its undo
//   (Compact breakpoint: the sidebar is forced collapsed here, by the frame)
//   handle_screen_keys       sidebar toggle, screen digits, field selection
//                            (a field key also brings the Story screen,
//                            which shows its field)
//   handle_confirmation_keys the confirmation dialog's answer, only for a
//                            dialog open when the frame began;
//                            a question a job asked while a field had the
//                            keys is answered by its buttons alone until
//                            Escape, Tab or a click on the dialog gives it the
//                            keys (the field keeps taking the typing until then)
//   handle_shortcut_keys     Control shortcuts and function keys; not called
//                            while fv.interaction_locked
// After a key that moved the keyboard (the field, the screen, an overlay,
// the editor, the project) or a shortcut, the frame takes no more events:
// the rest act in the next frame, where the keyboard then is. Then come the
// click dispatch and the drawing.
//
// A modifier belongs to the key it came with (Input_Event::ctrl and alt), not
// to the frame: a shortcut is a key pressed while Control (Left Alt) was
// down; the letters typed before and after it are typing, whatever the
// frame also held. Right Alt is AltGr: what it types is typing, never a
// shortcut. A field that has the keyboard (fv.field_has_keyboard) takes the
// printable keys: digits and "/" are typed into it; otherwise a digit
// switches screens (pressed with Left Alt down it always does) and "/" opens
// the help card. A field the user let go of for a question (Escape, Tab, a
// click on the dialog) stays let go once the question is answered. Escape closes
// the topmost of help card, confirmation and panel editor (an editor with
// strokes, paint or adjustments asks first, through the confirmation
// dialog); with none open it ends the session, as the window's close
// request does, after asking through the confirmation dialog while there is
// unsaved work (editor strokes included). A session to end is marked in
// session_end_requested. While the panel editor is open, a Control shortcut
// on a key the editor binds does the editor's action only, and Ctrl+S (as
// the Save button: save_app_project_with_edit) commits the edit and then
// saves the project, but saves nothing when the commit fails (the editor
// then stays open with its edit).

#include "platform/frame_input.h"
#include "gui/runtime/text_fields.h"
#include "gui/types.h"

namespace inkloom {

void handle_plain_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);
void handle_screen_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);
void handle_confirmation_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);
void handle_shortcut_keys(GUI_App_State& app, const Frame_Input& in, const Frame_Values& fv);

}  // namespace inkloom
