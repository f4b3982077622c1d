#include "gui/runtime/frame_pace_facts.h"

#include "gui/actions/project_actions.h"
#include "gui/runtime/animations.h"
#include "gui/runtime/text_fields.h"
#include "gui/views.h"
#include "layout_engine/layout_engine.h"
#include "ui/jobs.h"

namespace inkloom {

namespace {
constexpr double BLINK_STEP_SECONDS = 0.5;  // the text box's cursor shows and hides each half second
}  // namespace

Frame_Pace_Facts gui_frame_pace_facts(const GUI_App_State& app, const Frame_Values& fv, double now) {
    Frame_Pace_Facts facts;
    facts.now = now;
    facts.mark = Frame_Mark{
        .log_count = app.action_log.count,
        .dirty = app.is_dirty,
        .has_script_key = fv.has_deepseek_key,
        .has_image_key = fv.has_fal_key,
        .screen = static_cast<std::int64_t>(app.controller.active_screen),
        .overlay_open = app.show_help_overlay || app.show_confirm_overlay,
        .editor_open = app.editor.active,
        .window_w = fv.screen_w,
        .window_h = fv.screen_h,
        // A failed local image read again once its file changed is news
        // too, and so are images decoded beside the frame: taken in, and
        // made into textures (those past a frame's budget by the next ones).
        .images_arrived = app.images_arrived + app.panel_textures.reloads + app.panel_textures.decodes_taken +
                          app.panel_textures.uploads,
        // Work beside the frame: what it changed on the status line.
        .background_progress = app.export_job.run || !app.service_jobs.empty()
                                   ? static_cast<std::int64_t>(app.job_news)
                                   : -1,
    };
    facts.animating = !animations_at_rest(app, fv.bp);
    facts.toast_showing = toast_showing(app.action_log, now);
    facts.stroke_active = app.editor.active && app.editor.is_drawing;
    facts.job_pending = active_jobs_count(app.controller.jobs) > 0;
    facts.autosave_due_at = autosave_due_at(app.autosave_enabled, app.is_dirty,
                                            autosave_waits_for_path(app.project_files, app.project_path),
                                            app.last_autosave_at, app.autosave_interval_s);
    // The text cursor of the field that has the keyboard blinks each half
    // second, the ages in the action log card turn over each second; no
    // other part of the window tells the time.
    if (!app.editor.active && field_has_keyboard(app, app.selected_field)) {
        facts.clock_step = BLINK_STEP_SECONDS;
    } else if (!clay::get_element_data(clay::make_id("ActionLogCard")).found) {
        facts.clock_step = NEVER;
    }
    return facts;
}

}  // namespace inkloom
