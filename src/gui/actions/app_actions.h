#pragma once
// The desktop actions as the keys and the click dispatch run them on the
// window's state: besides the action itself they keep what the window holds
// about the project in step with it. A replaced panel image drops that
// panel's cached texture; a replaced project (open, reset) empties the cache
// and closes the panel editor and every open edit; a new script closes the
// character and panel description edits, so that an edit never lands on an
// item it was not opened for. Each returns the status text to push.

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/types.h"

namespace inkloom {

// The panel images before and after a step: every panel whose image changed
// or went loses its cached texture.
void drop_replaced_textures(Panel_Texture_Cache& cache, const Panel_Map<Panel_Image>& before,
                            const Panel_Map<Panel_Image>& after);

// Closes the bubble text edit (and deselects its field when selected); the
// text typed there is dropped.
void close_bubble_edit(GUI_App_State& app);
// Writes the bubble text being edited into the bubble it was taken from,
// keeping the bubble's type, as the bubble editor's Save does: "Bubble
// updated", the project marked dirty. Nothing ("") when the text is empty or
// the bubble is gone.
std::string write_bubble_edit(GUI_App_State& app);
// write_bubble_edit when the text differs from the bubble's (see
// bubble_text_pending); "" otherwise.
std::string write_pending_bubble_text(GUI_App_State& app);
// Before the bubble editor shows another bubble: the typed text goes into
// its own bubble, then the edit is closed. The write's status, or "".
std::string leave_bubble_edit(GUI_App_State& app);
// Closes the character and panel description edits.
void close_description_edits(GUI_App_State& app);
// Closes the panel editor and every edit.
void close_open_edits(GUI_App_State& app);

// Saves, or asks first where the save would replace a file that changed on
// disk or that this session never wrote or read. Bubble text typed and not
// yet written goes into its bubble first, so the file holds it.
std::string save_app_project(GUI_App_State& app);
// The frame's autosave tick (autosave_tick_with_message on the window's
// state); when it is due, bubble text typed and not yet written goes into
// its bubble first.
std::string autosave_app_project(GUI_App_State& app, bool path_field_has_keyboard);
std::string open_app_project(GUI_App_State& app);
std::string reset_app_project(GUI_App_State& app, bool touch_time);
// The confirmed action, then the dialog is closed and nothing is pending.
std::string resolve_app_confirmation(GUI_App_State& app);
// Opens the dialog for a reset, an open, leaving the window or dropping the
// panel editor's edit. A confirmed leave runs nothing: it asks the frame
// loop to end the session; a confirmed drop closes the editor ("Edit
// cancelled").
std::string request_app_confirmation(GUI_App_State& app, Pending_Confirm_Action action);

// The pipeline steps; each marks the project dirty when it changed it (the
// wrappers also after every attempt, as their own rules say).
std::string generate_app_script(GUI_App_State& app, std::int64_t pages);
std::string generate_app_panels(GUI_App_State& app);
std::string regenerate_app_panel(GUI_App_State& app, const std::string& panel_id);
std::string run_app_layout(GUI_App_State& app, bool can_layout);
std::string run_app_export(GUI_App_State& app, bool can_export);
std::string run_app_next(GUI_App_State& app, std::int64_t pages);
std::string run_app_auto_all(GUI_App_State& app, std::int64_t pages);

}  // namespace inkloom
