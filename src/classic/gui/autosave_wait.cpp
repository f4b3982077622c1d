/*
 * Connects the window's path field and flags to the shared autosave helpers. Edits mark the
 * project path as being typed. confirm_project_path_on clears that mark each frame and confirms
 * the path. autosave_wakes_at and autosave_step pass the window's flags, timers and project files
 * to the shared due-time and tick functions.
 */
#include "classic/gui/autosave_wait.h"

#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/runtime/frame_pace.h"

namespace inkloom::classic {

void note_field_edit(Classic_Window& win) {
    if (win.selected_field == CLASSIC_PROJECT_FIELD) win.project_path_typed = true;
}

void confirm_project_path_on(Classic_Window& win, const Frame_Input& in) {
    // Either Enter key ends the typing. So does a frame in which another field is selected, so
    // moving away from the path field confirms it.
    if (win.selected_field != CLASSIC_PROJECT_FIELD || in.pressed(KEY_ENTER) || in.pressed(KEY_KP_ENTER)) {
        win.project_path_typed = false;
    }
    // confirm_project_path is called every frame the path is not being typed, not only in the
    // frame the typing ended.
    if (!win.project_path_typed) confirm_project_path(win.project_files, win.project_path);
}

double autosave_wakes_at(const Classic_Window& win) {
    return autosave_due_at(win.autosave_enabled, win.is_dirty,
                           autosave_waits_for_path(win.project_files, win.project_path), win.last_autosave_at,
                           win.autosave_interval_s);
}

void autosave_step(Classic_Window& win) {
    const std::string news = autosave_tick_with_message(win.project_path, win.controller.state, win.autosave_enabled,
                                                        win.is_dirty, win.last_autosave_at, win.last_save_at,
                                                        win.autosave_interval_s, win.project_files);
    // While a question is open its prompt stays on the status line.
    if (win.show_confirm_overlay) {
        push_quiet_status_if_nonempty(win.status_msg, win.action_log, news, true);
    } else {
        push_status_if_nonempty(win.status_msg, win.action_log, news);
    }
}

}  // namespace inkloom::classic
