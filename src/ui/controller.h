#pragma once
// The application controller: one project, the screen a front end shows and
// the tracked jobs.

#include <cstdint>
#include <string>

#include "core/types.h"
#include "shared/errors.h"
#include "ui/jobs.h"
#include "ui/screens.h"

namespace inkloom {

struct App_Controller {
    Comic_State state;  // owned by the controller from construction on
    App_Screen active_screen = App_Screen::Story;
    Job_Manager jobs;
    // The number in the id of the bubble added last; it only grows, so a
    // deleted bubble's id is not given out again while the program runs.
    std::int64_t last_bubble_number = 0;
};

// Takes the project over: callers pass std::move(state) and must not use
// their record until they move the controller's state back into it, e.g.
//     App_Controller c = new_controller(std::move(state));
//     ...
//     dispose_job_manager(c.jobs);
//     state = std::move(c.state);
// The screen follows the state's workflow step; the job list is empty.
App_Controller new_controller(Comic_State state);

// Submits a Queued job (the caller marks it running) and turns the workflow's
// generating flag on with progress 0 and no error. Returns the job's id.
std::int64_t start_background_job(App_Controller& controller, Job_Type type, std::string message);

// Stores a percentage into the workflow as it comes.
void set_generation_progress(App_Controller& controller, float progress);

// An empty failed_message completes the job (success, also for an unknown id);
// the workflow stops generating at 100 % once no job is active. A failure text
// fails the job, stores the text as the workflow's error, stops generating at
// once and is returned as a Generation error.
App_Error finish_background_job(App_Controller& controller, std::int64_t id, const std::string& failed_message);

// Requests the job's cancel; the workflow stops generating once no job is
// active. "job not found" for an unknown id.
App_Error cancel_background_job(App_Controller& controller, std::int64_t id);

}  // namespace inkloom
