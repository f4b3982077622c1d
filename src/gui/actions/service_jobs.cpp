#include "gui/actions/service_jobs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gui/actions/project_actions.h"
#include "platform/platform.h"

namespace inkloom {

namespace {

// The parts of the project a job changes.
enum Project_Part : unsigned { SCRIPT = 1u, CHARACTERS = 2u, PANEL_IMAGES = 4u };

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
    for (const Service_Job& job : app.service_jobs) {
        if ((parts_changed_by(job.kind) & parts_changed_by(kind)) != 0) return &job;
    }
    return nullptr;
}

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
    job.run = start_background_run(
        [result, work = std::move(work)](Background_Run& run) {
            bool changed = false;
            result->text = work(result->project, run, &changed);
            result->changed = changed;
        },
        desktop_platform().wake_frame,
        [result](const std::string& why) { result->text = "Failed to start the request: " + why; });
    std::string text = service_job_progress_text(job, job.started_at);
    app.service_jobs.push_back(std::move(job));
    ++app.job_news;
    return text;
}

std::string service_job_progress_text(const Service_Job& job, double now) {
    const std::string seconds = std::to_string(whole_seconds(job, now)) + " s";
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

std::string service_job_refusal(const Service_Job& running, double now) {
    return service_job_progress_text(running, now) + ": wait for it to finish before starting another";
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

void stop_service_jobs(GUI_App_State& app) {
    for (Service_Job& job : app.service_jobs) stop_background_run(*job.run);
    app.service_jobs.clear();
}

}  // namespace inkloom
