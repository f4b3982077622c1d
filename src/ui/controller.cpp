/*
 * App_Controller keeps the project state, the screen shown and the job manager, and the job
 * functions keep the workflow's generating flag, progress and error message in step with the
 * manager. A start sets generating and clears the error; a finish without a message marks the job
 * done and ends generating only when no job is active; a message marks it failed and records it.
 */
#include "ui/controller.h"

#include <utility>

namespace inkloom {

App_Controller new_controller(Comic_State state) {
    App_Controller controller;
    // The screen is read from state before state is moved into the controller.
    controller.active_screen = screen_from_workflow(state.workflow.current_step);
    controller.state = std::move(state);
    controller.jobs = new_job_manager();
    return controller;
}

std::int64_t start_background_job(App_Controller& controller, Job_Type type, std::string message) {
    const std::int64_t id = submit_job(controller.jobs, type, std::move(message));
    Workflow_State& wf = controller.state.workflow;
    wf.is_generating = true;
    wf.generation_progress = 0.0f;
    wf.error_message.clear();
    return id;
}

void set_generation_progress(App_Controller& controller, float progress) {
    controller.state.workflow.generation_progress = progress;
}

App_Error finish_background_job(App_Controller& controller, std::int64_t id, const std::string& failed_message) {
    Workflow_State& wf = controller.state.workflow;
    if (failed_message.empty()) {
        // An unknown id is no failure here: the work itself succeeded.
        (void)mark_job_completed(controller.jobs, id);
        if (active_jobs_count(controller.jobs) == 0) {
            wf.is_generating = false;
            // Progress reaches 100 only when the last active job is done; before that it keeps the
            // last value set.
            wf.generation_progress = 100.0f;
        }
        return ok();
    }
    (void)mark_job_failed(controller.jobs, id, failed_message);
    wf.error_message = failed_message;
    wf.is_generating = false;
    return generation_error(failed_message);
}

App_Error cancel_background_job(App_Controller& controller, std::int64_t id) {
    App_Error err = request_job_cancel(controller.jobs, id);
    // A refused cancel is passed back unchanged, and the workflow is left as it was.
    if (!is_ok(err)) return err;
    if (active_jobs_count(controller.jobs) == 0) controller.state.workflow.is_generating = false;
    return ok();
}

}  // namespace inkloom
