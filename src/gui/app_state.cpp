/*
 * Builds the window state for a new session from a project, giving every window-side field its
 * start value and logging the first status.
 */
#include "gui/app_state.h"

#include <utility>

#include "gui/actions/path_helpers.h"
#include "gui/actions/project_actions.h"
#include "gui/actions/session_helpers.h"
#include "gui/images/texture_cache.h"
#include "shared/profile.h"

namespace inkloom {

GUI_App_State new_gui_app_state(Comic_State state, double now) {
    GUI_App_State app;
    app.controller = new_controller(std::move(state));
    app.selected_field = 0;
    app.export_path = std::string(DEFAULT_EXPORT_PATH);
    app.project_path = std::string(DEFAULT_PROJECT_PATH);
    // The path the window starts with is where autosave writes, until another is confirmed.
    confirm_project_path(app.project_files, app.project_path);
    app.local_script_pages = "2";
    app.autosave_interval_text = "20";
    app.export_format = Export_Format::PDF;
    app.autosave_enabled = true;
    app.autosave_interval_s = 20.0;
    // The autosave clock starts at now, so the first autosave is due one interval (20 s) after the
    // window opens.
    app.last_autosave_at = now;
    // A negative time stands for no save or export in this session yet.
    app.last_save_at = -1.0;
    app.last_export_at = -1.0;
    app.log_show_lines = 6;
    app.log_oldest_first = false;
    app.summary_opts.script_show_all = true;
    app.summary_opts.script_desc = true;
    app.pending_confirm = Pending_Confirm_Action::None;
    app.panel_textures = new_panel_texture_cache();
    // -1 stands for no panel selected in the layout.
    app.layout_selected_panel = -1;
    app.sidebar_anim = static_cast<float>(build_profile().sidebar_width);
    app.overlay_alpha = 0.0f;
    // Pushed last, once the log and status fields are in their start state.
    push_status(app.status_msg, app.action_log, "GUI ready");
    return app;
}

}  // namespace inkloom
