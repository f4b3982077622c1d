#include "gui/actions/service_jobs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/actions/job_places.h"
#include "gui/actions/project_actions.h"
#include "gui/runtime/text_fields.h"
#include "platform/platform.h"

namespace inkloom {

namespace {

// The parts of the project a job changes.
enum Project_Part : unsigned { SCRIPT = 1u, CHARACTERS = 2u, PANEL_IMAGES = 4u };

// The parts a job reads while it runs: a panel job makes each panel's image
// from the script's panels, so the script must not be replaced under it.
unsigned parts_read_by(Service_Job_Kind kind) {
    return kind == Service_Job_Kind::Panels || kind == Service_Job_Kind::Panel ? SCRIPT : 0u;
}

unsigned parts_changed_by(Service_Job_Kind kind) {
    switch (kind) {
        case Service_Job_Kind::Script:
            return SCRIPT | CHARACTERS;  // the characters are parsed from the new script
        case Service_Job_Kind::Panels:
        case Service_Job_Kind::Panel:
            return PANEL_IMAGES;
        case Service_Job_Kind::Character_Reference:
        case Service_Job_Kind::Character_Sheet:
        case Service_Job_Kind::Character_References:
            return CHARACTERS;
    }
    return 0;
}

std::int64_t whole_seconds(const Service_Job& job, double now) {
    return static_cast<std::int64_t>(std::floor(std::max(0.0, now - job.started_at)));
}

// The kinds whose progress text tells the seconds since the start.
bool tells_seconds(Service_Job_Kind kind) {
    return kind != Service_Job_Kind::Panels && kind != Service_Job_Kind::Character_References;
}

}  // namespace

const Service_Job* conflicting_service_job(const GUI_App_State& app, Service_Job_Kind kind) {
    const unsigned changes = parts_changed_by(kind);
    const unsigned reads = parts_read_by(kind);
    for (const Service_Job& job : app.service_jobs) {
        const unsigned other_changes = parts_changed_by(job.kind);
        if ((other_changes & (changes | reads)) != 0 || (changes & parts_read_by(job.kind)) != 0) return &job;
    }
    return nullptr;
}

std::int64_t app_keys_field(GUI_App_State& app) {
    return !app.editor.active && field_has_keyboard(app, app.selected_field) ? app.selected_field : -1;
}

namespace {

std::string_view app_field_text(GUI_App_State& app, std::int64_t field) {
    const std::string* text = field >= 0 ? field_ptr_for_index(app, field) : nullptr;
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace

Job_Start_Place app_job_start_place(GUI_App_State& app) {
    const std::int64_t field = app_keys_field(app);
    return job_start_place(app.controller.active_screen, field, app_field_text(app, field));
}

bool app_job_end_may_move(GUI_App_State& app, const Job_Start_Place& start) {
    const std::int64_t field = app_keys_field(app);
    const bool open = app.show_help_overlay || app.show_confirm_overlay || app.editor.active;
    return job_end_may_move(start, app.controller.active_screen, field, app_field_text(app, field), open);
}

std::string app_result_ready_text(GUI_App_State& app, App_Screen where) {
    // No key switches screens while the panel editor is open: the digit
    // works once it is closed, and a field selected behind the editor may
    // then take it as typing, where Alt+digit still switches.
    if (app.editor.active) return result_ready_text(where, app.selected_field != NO_FIELD, true);
    return result_ready_text(where, app_keys_field(app) >= 0);
}

namespace {

// What the job will replace, as it is now.
std::shared_ptr<const Job_Baseline> job_baseline(const Comic_State& state, const Service_Job& job) {
    auto baseline = std::make_shared<Job_Baseline>();
    switch (job.kind) {
        case Service_Job_Kind::Script:
            baseline->script = state.script;
            baseline->characters = state.characters;
            break;
        case Service_Job_Kind::Panels:
            baseline->panel_images = state.panel_images;
            break;
        case Service_Job_Kind::Panel:
            if (const auto image = state.panel_images.find(job.target); image != state.panel_images.end()) {
                baseline->panel_images.insert(*image);
            }
            break;
        case Service_Job_Kind::Character_Reference:
        case Service_Job_Kind::Character_Sheet:
        case Service_Job_Kind::Character_References:
            break;
    }
    return baseline;
}

// How the status line begins a job's failure that its action did not
// report itself (no thread for it, or an exception): as the action's own
// failures begin.
std::string service_job_failure_text(const Service_Job& job) {
    switch (job.kind) {
        case Service_Job_Kind::Script: return "DeepSeek script failed: ";
        case Service_Job_Kind::Panels: return "FAL panels failed: ";
        case Service_Job_Kind::Panel: return "FAL fail: ";
        case Service_Job_Kind::Character_Reference: return "Reference for " + job.target_name + " failed: ";
        case Service_Job_Kind::Character_Sheet: return "Sheet for " + job.target_name + " failed: ";
        case Service_Job_Kind::Character_References: return "Character references failed: ";
    }
    return "Request failed: ";
}

}  // namespace

std::string start_service_job(GUI_App_State& app, Service_Job job, Service_Work work) {
    auto result = std::make_shared<Service_Result>();
    // The copy the job works on: what it reads never changes under it.
    result->project.state = app.controller.state;
    result->project.active_screen = app.controller.active_screen;
    job.result = result;
    job.project_serial = app.project_serial;
    job.project_name = open_project_name(app.project_files);
    job.started_at = gui_now();
    job.done = 0;
    job.seconds_shown = 0;
    job.start_place = app_job_start_place(app);
    job.baseline = job_baseline(app.controller.state, job);
    job.run = start_background_run(
        [result, work = std::move(work)](Background_Run& run) {
            bool changed = false;
            result->text = work(result->project, run, &changed);
            result->changed = changed;
        },
        desktop_platform().wake_frame,
        [result, failed = service_job_failure_text(job)](const std::string& why) {
            // Whatever the work did to the copy is not taken in.
            result->changed = false;
            result->text = failed + why;
        });
    std::string text = service_job_progress_text(job, job.started_at);
    app.service_jobs.push_back(std::move(job));
    ++app.job_news;
    return text;
}

namespace {

// The job's progress with the seconds given.
std::string progress_text(const Service_Job& job, std::int64_t whole_seconds) {
    const std::string seconds = std::to_string(whole_seconds) + " s";
    const std::string of = std::to_string(job.done) + " of " + std::to_string(job.total);
    switch (job.kind) {
        case Service_Job_Kind::Script:
            return "Generating script (attempt " + std::to_string(std::max<std::int64_t>(job.done, 1)) + " of " +
                   std::to_string(job.total) + ", " + seconds + ")";
        case Service_Job_Kind::Panels:
            return "Generating panels: " + of;
        case Service_Job_Kind::Panel:
            return "Generating panel " + job.target + " (" + seconds + ")";
        case Service_Job_Kind::Character_Reference:
            return "Generating reference for " + job.target_name + " (" + seconds + ")";
        case Service_Job_Kind::Character_Sheet:
            return "Generating sheet for " + job.target_name + " (" + seconds + ")";
        case Service_Job_Kind::Character_References:
            return "Generating character references: " + of;
    }
    return "";
}

}  // namespace

std::string service_job_progress_text(const Service_Job& job, double now) {
    return progress_text(job, whole_seconds(job, now));
}

std::string service_job_refusal(const Service_Job& running) {
    // The count and the seconds the status line shows of the job.
    return progress_text(running, running.seconds_shown) + ": wait for it to finish before starting another";
}

std::vector<Ended_Service_Job> poll_service_jobs(GUI_App_State& app, double now, bool* changed_step,
                                                 bool* changed_text) {
    std::vector<Ended_Service_Job> ended;
    std::vector<Service_Job> running;
    for (Service_Job& job : app.service_jobs) {
        const std::int64_t done = job.run->done.load();
        // The total the caller set holds until the work tells one.
        const std::int64_t told = job.run->total.load();
        const std::int64_t total = told > 0 ? told : job.total;
        if (done != job.done || total != job.total) {
            job.done = done;
            job.total = total;
            if (changed_step) *changed_step = true;
            if (changed_text) *changed_text = true;
        }
        if (tells_seconds(job.kind) && whole_seconds(job, now) != job.seconds_shown) {
            job.seconds_shown = whole_seconds(job, now);
            if (changed_text) *changed_text = true;
        }
        if (!background_run_finished(*job.run)) {
            running.push_back(std::move(job));
            continue;
        }
        join_background_run(*job.run);
        Service_Result result = std::move(*job.result);
        job.result.reset();
        job.run.reset();
        ended.push_back(Ended_Service_Job{std::move(job), std::move(result)});
    }
    app.service_jobs = std::move(running);
    if (!ended.empty()) ++app.job_news;
    return ended;
}

bool service_jobs_running(const GUI_App_State& app) { return !app.service_jobs.empty(); }

void stop_service_jobs_for_replaced_project(GUI_App_State& app) {
    for (Service_Job& job : app.service_jobs) {
        ask_background_run_to_stop(*job.run);
        app.stopped_runs.push_back(std::move(job.run));
    }
    app.service_jobs.clear();
}

void let_go_of_stopped_runs(GUI_App_State& app) {
    std::erase_if(app.stopped_runs, [](const std::shared_ptr<Background_Run>& run) {
        if (!background_run_finished(*run)) return false;
        join_background_run(*run);
        return true;
    });
}

void stop_service_jobs(GUI_App_State& app) {
    for (Service_Job& job : app.service_jobs) stop_background_run(*job.run);
    app.service_jobs.clear();
    // A run that may be let go (a commit dropped before its write) is not
    // waited for: its encode cannot be cut short.
    for (const std::shared_ptr<Background_Run>& run : app.stopped_runs) {
        if (run->may_let_go.load()) {
            let_go_of_background_run(run);
        } else {
            stop_background_run(*run);
        }
    }
    app.stopped_runs.clear();
    app.script_waiting.reset();
}

}  // namespace inkloom
