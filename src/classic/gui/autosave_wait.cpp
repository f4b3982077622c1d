#include "classic/gui/autosave_wait.h"

#include <algorithm>

#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/runtime/frame_pace.h"

namespace inkloom::classic {

namespace {

constexpr double NOT_TYPING = -1.0;

bool autosave_due(const Classic_Window& win, double now) {
    return win.autosave_enabled && win.is_dirty && win.autosave_interval_s <= now - win.last_autosave_at;
}

}  // namespace

void note_field_edit(Classic_Window& win, double now) {
    if (win.selected_field == CLASSIC_PROJECT_FIELD) win.project_path_typed_at = now;
}

void end_path_typing_on(Classic_Window& win, const Frame_Input& in) {
    if (win.selected_field != CLASSIC_PROJECT_FIELD || in.pressed(KEY_ENTER) || in.pressed(KEY_KP_ENTER)) {
        win.project_path_typed_at = NOT_TYPING;
    }
}

bool project_path_typing(const Classic_Window& win, double now) {
    return win.selected_field == CLASSIC_PROJECT_FIELD && win.project_path_typed_at >= 0.0 &&
           now - win.project_path_typed_at < PATH_TYPING_PAUSE_SECONDS;
}

double autosave_wakes_at(const Classic_Window& win) {
    const double due = autosave_due_at(win.autosave_enabled, win.is_dirty, false, win.last_autosave_at,
                                       win.autosave_interval_s);
    if (win.selected_field != CLASSIC_PROJECT_FIELD || win.project_path_typed_at < 0.0) return due;
    return std::max(due, win.project_path_typed_at + PATH_TYPING_PAUSE_SECONDS);
}

std::string autosave_wait_message() {
    return "Autosave waits while the project path is typed: it saves after Enter, in another field or " +
           std::to_string(static_cast<int>(PATH_TYPING_PAUSE_SECONDS)) + " s after the last key";
}

void autosave_step(Classic_Window& win, double now) {
    if (project_path_typing(win, now)) {
        if (autosave_due(win, now) && !win.autosave_wait_said) {
            push_status(win.status_msg, win.action_log, autosave_wait_message());
            win.autosave_wait_said = true;
        }
        return;
    }
    win.autosave_wait_said = false;
    push_status_if_nonempty(win.status_msg, win.action_log,
                            autosave_tick_with_message(win.project_path, win.controller.state, win.autosave_enabled,
                                                       win.is_dirty, win.last_autosave_at, win.last_save_at,
                                                       win.autosave_interval_s, win.project_files, false));
}

}  // namespace inkloom::classic
