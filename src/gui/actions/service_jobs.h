#pragma once
// The window's requests to the script and image services, each on a thread
// of its own beside the frame (background_run): the job works on a copy of
// the project taken when it starts, and the frame takes its result in once
// it has ended, only into the project it was started for. A job that would
// change a part of the project (the script, the panel images, the
// characters) that a running job changes is refused.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/actions/background_run.h"
#include "gui/types.h"
#include "ui/controller.h"

namespace inkloom {

// What a job made: the project copy it worked on, the status text its
// action gave, and whether it changed the copy.
struct Service_Result {
    App_Controller project;
    std::string text;
    bool changed = false;
};

// The job's work on the copy: runs the action, tells its progress through
// the run, returns the status text and sets *changed when it changed the copy.
using Service_Work = std::function<std::string(App_Controller& copy, Background_Run& run, bool* changed)>;

// The running job that changes a part of the project that a job of this
// kind would change or read, or reads a part it would change (a panel job
// reads the script a script job replaces); nullptr when there is none.
const Service_Job* conflicting_service_job(const GUI_App_State& app, Service_Job_Kind kind);

// The text field that takes the keys now (-1: none).
std::int64_t app_keys_field(GUI_App_State& app);
// Where the user is now, as a job started now keeps it.
Job_Start_Place app_job_start_place(GUI_App_State& app);
// A job started at start may open its result's screen now (job_end_may_move
// on the window's screen, the field that has the keyboard, and the help
// card, the confirmation dialog and the panel editor).
bool app_job_end_may_move(GUI_App_State& app, const Job_Start_Place& start);
// "Script ready: press 2 to see it" ("Alt+2" while a field has the keyboard);
// with the panel editor open "Script ready: close the panel editor, then
// press 2 to see it" ("Alt+2" while a field is selected behind it).
std::string app_result_ready_text(GUI_App_State& app, App_Screen where);

// Starts the job (its kind, target, total and chain set by the caller) on a
// copy of the open project, keeping where the user is and what the job will
// replace as they are now; the window is woken as the job makes progress
// and when it ends. Returns the status text of its start (its progress).
std::string start_service_job(GUI_App_State& app, Service_Job job, Service_Work work);

// "Generating script (attempt 2 of 3, 140 s)", "Generating panels: 3 of 12",
// "Generating panel p3 (12 s)", "Generating reference for Mira (12 s)",
// "Generating sheet for Mira (12 s)", "Generating character references: 1 of 3".
std::string service_job_progress_text(const Service_Job& job, double now);

// The refusal of a job while the given one runs, with the count and the
// seconds the status line shows of it (as the frame last took them in).
std::string service_job_refusal(const Service_Job& running);

// An ended job taken out of the running list, with what it made.
struct Ended_Service_Job {
    Service_Job job;
    Service_Result result;
};

// Once a frame: the running jobs' progress is taken in (true in changed_step
// when one made a step, in changed_text when what the status line would
// show of one changed), and the jobs that have ended are taken out of the
// list, in the order they were started.
std::vector<Ended_Service_Job> poll_service_jobs(GUI_App_State& app, double now, bool* changed_step,
                                                 bool* changed_text);

bool service_jobs_running(const GUI_App_State& app);

// Another project is being opened: every running request is stopped on its
// own (its children end at once, nothing it made is taken in), the export
// and the window going on. Their threads are let go of once they ended.
void stop_service_jobs_for_replaced_project(GUI_App_State& app);
// Once a frame: the stopped requests whose threads have ended are let go of.
void let_go_of_stopped_runs(GUI_App_State& app);

// The program is ending: every running job is stopped (its children at
// once) and its thread waited for, but for a stopped run that may be let
// go (a panel edit dropped before its write), which finishes unused.
void stop_service_jobs(GUI_App_State& app);

}  // namespace inkloom
