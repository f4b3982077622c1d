/*
 * Gathers, after a frame, what the frame pace needs: a mark of the window's values that a frame
 * can change, whether the toast still shows, whether a background job is pending and when autosave
 * next wakes.
 */
#include "classic/gui/frame_pace_facts.h"

#include "classic/gui/autosave_wait.h"
#include "classic/gui/widget_rules.h"
#include "classic/gui/window_jobs.h"
#include "ui/jobs.h"

namespace inkloom::classic {

Frame_Pace_Facts classic_frame_pace_facts(const Classic_Window& win, const Classic_Frame_Values& fv, double now) {
    Frame_Pace_Facts facts;
    facts.now = now;
    // The help and confirmation overlays fold into one flag in the mark, so opening one while the
    // other is open does not change it.
    facts.mark = Frame_Mark{
        .log_count = win.action_log.count,
        .dirty = win.is_dirty,
        .has_script_key = fv.has_deepseek_key,
        .screen = static_cast<std::int64_t>(win.controller.active_screen),
        .overlay_open = win.show_help_overlay || win.show_confirm_overlay,
        .window_w = fv.screen_w,
        .window_h = fv.screen_h,
        .background_progress = job_progress_mark(win),
    };
    // Nothing in this window animates, and it has no panel editor.
    facts.toast_showing = toast_visible(win.action_log, now);
    // Any active job counts as pending, whatever its progress; the progress itself goes into the
    // mark above.
    facts.job_pending = active_jobs_count(win.controller.jobs) > 0;
    facts.autosave_due_at = autosave_wakes_at(win);
    return facts;
}

}  // namespace inkloom::classic
