#pragma once
// What the confirmation dialog asks while work runs beside the frame (an
// export, a service request): leaving stops it; opening another project or
// starting a new one stops the service requests (their results would land
// nowhere) and lets an export finish. With unsaved work as well, one
// question names both.

#include <string>

#include "gui/types.h"

namespace inkloom {

// "An export is running (3 of 39 pages)", "Generating script (attempt 1 of
// 3, 20 s)", several joined by ", "; "" while nothing runs.
std::string running_jobs_text(const GUI_App_State& app, double now);

// The requests running, as a question or the status line names them: "a
// script request", "a panels request and a reference request"; "" when none.
std::string running_requests_named(const GUI_App_State& app);

// The question for leaving ("An export is running (3 of 39 pages): quit and
// stop it?"), opening or a new project while work runs or a panel edit is
// written ("A script request is running and will be stopped; the edit of
// panel p1 is being written and will be dropped; an export is running and
// will finish: open a different project?"); for Esc's cancel of an edit,
// discard_edit_question; for a new script that waits, the question
// asked of it when it was asked (it names an uncommitted panel edit); ""
// while nothing runs or for any other question. It names unsaved work as
// request_app_confirmation found it when the question was asked, so that a
// frame drawing the dialog does not look at the editor's pixels.
std::string job_confirm_question(const GUI_App_State& app, Pending_Confirm_Action action, double now);

// Esc's question about the open editor's edit while its commit is written
// ("The edit of panel p1 is being written: drop it? If it is written before
// you answer, it stays the panel's image."), or once that write was put in
// place while the question was open ("The edit of panel p1 was written
// meanwhile and is the panel's image now; the project is not saved yet:
// there is nothing left to cancel.", or "the project was saved" when a save
// followed it); "" otherwise (the dialog's own question about strokes and
// adjustments).
std::string discard_edit_question(const GUI_App_State& app);

}  // namespace inkloom
