#pragma once
// The window's requests to the services and its export, run beside the
// frame: the script (offline or the chat service's), the placeholder
// panels, one panel again, the export, and Next and Auto-All, whose steps
// run one job after another. One job runs at a time; a second is refused
// while it runs, and everything else (saving, screens, typing) goes on.
// A job works on copies taken when it starts; the frame takes its result
// into the project it was started for, and only that one. Its end opens the
// screen of its result (Script, Panels, Export) when the user is still on
// the screen where it started with nothing open and no field typed into
// since; otherwise the status line says where the result is ("Script
// ready: press Alt+2 to see it"). The status line says what the job does
// and how far it came.

#include <cstdint>
#include <string>

#include "classic/gui/window_state.h"

namespace inkloom::classic {

bool job_running(const Classic_Window& win);

// The running job's progress for the status line: "Generating script
// (attempt 2 of 3, 140 s)", "Generating local script (0 s)", "Generating
// panels: 3 of 12", "Generating panel <id> (1 s)", "Exporting PDF to
// <path> (4 pages)" and, once pages are done, "Exporting PDF: 2 of 4 pages
// done". Empty when no job runs.
std::string job_progress_text(const Classic_Window& win, double now);

// What the confirmation dialog asks while a job runs, for leaving ("An
// export is running (1 of 4 pages): quit and stop it?"), New and Open ("A
// script request is running (attempt 1 of 3, 4 s) and will be stopped: open
// project anyway?"; an export "... and will finish: ..."); "You have
// unsaved changes and " first when there are.
// Empty when no job runs or for any other action.
std::string job_question(const Classic_Window& win, Pending_Confirm_Action action, double now);

// The actions that start jobs. Each returns the status text to push: the
// job's progress as it starts, the refusal while another job runs ("...
// running (...): wait for it to finish before starting another"), or the
// step's own answer when nothing needs a job.
std::string start_script_job(Classic_Window& win, std::int64_t pages, double now);
std::string start_panels_job(Classic_Window& win, double now);
std::string start_panel_job(Classic_Window& win, const std::string& panel_id, double now);
// Normalises the export path for the format first.
std::string start_export_job(Classic_Window& win, double now);
std::string start_next_step(Classic_Window& win, std::int64_t pages, double now);
// Auto-All; with save, the project is saved once its export is written.
std::string start_auto_all(Classic_Window& win, std::int64_t pages, bool save, double now);

// Once a frame: takes in the job's progress (the status line follows it)
// and, once it ended, its result, then starts the chain's next step.
void job_frame_step(Classic_Window& win, double now);

// New or Open replaced the project, asked or with Shift: its jobs' results
// no longer apply to what is open, and a script or panel job is stopped on
// its own (its children end at once, nothing it made is taken in, and
// another job may start at once) while an export goes on for its own
// project. Returns what the status line adds of a stopped job ("; stopped
// a script request for a.comic.json"), or "".
std::string note_project_replaced(Classic_Window& win);

// The session ends: every job still running is stopped (its children at
// once, its temporary files removed) and waited for.
void end_jobs(Classic_Window& win);

// A number that changes whenever the running job progresses; -1 when none runs.
std::int64_t job_progress_mark(const Classic_Window& win);

}  // namespace inkloom::classic
