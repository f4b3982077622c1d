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
// stop it?"), opening or a new project while work runs ("A script request
// is running and will be stopped; an export is running and will finish:
// open a different project?"); for a new script that waits, the question
// asked of it when it was asked (it names an uncommitted panel edit); ""
// while nothing runs or for any other question. It names unsaved work as
// request_app_confirmation found it when the question was asked, so that a
// frame drawing the dialog does not look at the editor's pixels.
std::string job_confirm_question(const GUI_App_State& app, Pending_Confirm_Action action, double now);

}  // namespace inkloom
