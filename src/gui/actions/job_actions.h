#pragma once
// The service requests as the window's keys and buttons start them: the
// script (also as the next step and auto-all's step), every panel image,
// one panel's image, a character's reference or sheet, and references for
// every character. Each is first checked on the frame (a missing key, a
// missing script or character, a running job that changes the same part of
// the project), with the refusal as its status text; then it runs beside
// the frame on a copy of the project ("Generating script (attempt 1 of 3,
// 0 s)"), and update_app_jobs takes its end in: into the project it was
// started for when that is still open, else touching nothing of the open
// one. A script job first writes text typed and not yet saved into its item
// and says so on the status line ("Character description updated").

#include <cstdint>
#include <string>
#include <string_view>

#include "gui/types.h"

namespace inkloom {

// How a job goes on once it has ended: the next step marks the project
// after its attempt; auto-all runs its further steps.
struct Job_Chain {
    bool next_step = false;
    std::int64_t auto_all_passes = -1;  // the passes left after this one (-1: not auto-all)
    bool keep_screen = false;           // auto-all's layout leaves the screen where the user is
};

// What the window asks when a new script arrives after the user changed the
// script or the characters while it was made.
inline constexpr std::string_view REPLACE_SCRIPT_QUESTION =
    "The new script is ready, but you changed the script or the characters while it was made: replace them with "
    "the new script?";

std::string generate_app_script(GUI_App_State& app, std::int64_t pages);
std::string generate_app_panels(GUI_App_State& app);
std::string regenerate_app_panel(GUI_App_State& app, const std::string& panel_id);
std::string generate_app_character_reference(GUI_App_State& app, const std::string& character_id);
std::string generate_app_character_sheet(GUI_App_State& app, const std::string& character_id);
std::string generate_app_character_references(GUI_App_State& app);

// The next step's service steps: hint is "generate script" or "generate panels".
std::string start_pipeline_job(GUI_App_State& app, std::string_view hint, std::int64_t pages, Job_Chain chain);

// Auto-all's steps from here on, passes of them at most: the layout runs at
// once (keep_screen: leaving the screen where the user is), a service step
// or the export starts beside the frame and auto-all goes on once its
// result is in; "Auto-all could not complete" when the passes ran out
// without an export.
std::string continue_auto_all(GUI_App_State& app, std::int64_t passes, std::int64_t pages, bool keep_screen = false);

// Once a frame: the running jobs' progress on the status line (a step made
// also in the toast), and each ended job's status pushed once its result
// has been taken in. A result replaces only what is still as it was when
// its job started: panel images panel by panel (the status line names the
// panels whose images the user changed meanwhile and that were kept); a new
// script, when the user changed the script or the characters meanwhile or
// the panel editor holds an edit not yet committed, waits in
// script_waiting and the confirmation dialog asks REPLACE_SCRIPT_QUESTION
// (or, for the edit, a question that names its panel and what becomes of
// it) once no other question is open. A new script that has no panel for
// the open panel editor closes it ("; closed the panel editor: the new
// script has no panel p3"), so no image is saved under such a panel. A step's end
// opens the screen of its result (the Script screen after a script) when
// the user is still where it started with nothing open and no field at
// work; otherwise the status line says where it is ("Script ready: press 2
// to see it"), with the editor's closing when the script closed it ("Script
// ready: press 2 to see it; closed the panel editor: the new script has no
// panel p3"). A new script that waits for the answer is dropped when its
// project is replaced, however it is replaced.
void update_app_jobs(GUI_App_State& app);

// The answer to REPLACE_SCRIPT_QUESTION: Yes takes the new script and its
// characters in (text still typed into a description goes with the old
// script, and an editor edit of a panel the new script does not have is
// dropped) and goes on as its job's end would have; No keeps the user's work.
// The status text to push ("" when the end pushed its own).
std::string answer_waiting_script(GUI_App_State& app, bool replace);

// The question for the new script that waits (script_waiting), as the
// user's work stands now: REPLACE_SCRIPT_QUESTION when the script or the
// characters changed; a panel edit is named with what becomes of it: not
// committed yet (with Yes it stays open, or is dropped when the new script
// has no such panel), being written (it goes on, or is dropped), or, once
// its write was put in place while the question was open
// (edit_saved_while_asked), saved meanwhile.
std::string waiting_script_question(const GUI_App_State& app);

// An export or a service request runs.
bool app_jobs_running(const GUI_App_State& app);

}  // namespace inkloom
