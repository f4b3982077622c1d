#pragma once
// Waits for the window's service requests that run beside the frame, taking
// their ends in as the frame does (update_app_jobs), within a generous
// deadline.

#include <chrono>
#include <thread>

#include "gui/actions/job_actions.h"
#include "gui/actions/service_jobs.h"

namespace inkloom::test {

// False when a request still runs at the deadline.
inline bool finish_service_jobs(GUI_App_State& app, std::chrono::seconds deadline = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (service_jobs_running(app)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        update_app_jobs(app);
    }
    return true;
}

}  // namespace inkloom::test
