#pragma once
// Releasing a controller and its job list.

#include "ui/controller.h"
#include "ui/jobs.h"

namespace inkloom {

// Empties the list and starts ids at 1 again.
void dispose_job_manager(Job_Manager& jobs);

// Releases the job list, then the state. A front end that hands the state
// back to its caller releases only the job list and moves the state out.
void dispose_controller(App_Controller& controller);

}  // namespace inkloom
