/*
 * Resets a job list to its initial form and releases a whole controller, the job list before the
 * state.
 */
#include "ui/dispose.h"

#include "core/dispose.h"

namespace inkloom {

void dispose_job_manager(Job_Manager& jobs) {
    jobs.jobs.clear();
    jobs.next_id = 1;
}

void dispose_controller(App_Controller& controller) {
    dispose_job_manager(controller.jobs);
    dispose_state(controller.state);
}

}  // namespace inkloom
