/*
 * Runs a job's work on its own thread and hands the result back to the frame. start_job_run
 * launches the work, and take_job_run collects the result once finished is raised. job_wait polls
 * the stop flag that ask_job_run_to_stop sets.
 */
#include "classic/gui/service_job.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "shared/process.h"

namespace inkloom::classic {

std::shared_ptr<Job_Run> start_job_run(std::function<Job_Result(Job_Run&)> work, std::function<void()> wake,
                                       Job_Result failed_result) {
    auto run = std::make_shared<Job_Run>();
    run->wake = std::move(wake);
    // The thread holds a raw pointer rather than a shared_ptr, so it never keeps the record alive;
    // ~Job_Run joins the thread before the record goes.
    Job_Run* shared = run.get();
    try {
        run->worker = std::thread([shared, work = std::move(work)] {
            shared->result = work(*shared);
            // This is stored only after result is written, so take_job_run always reads a complete
            // result.
            shared->finished.store(true);
            shared->progressed();
        });
    } catch (const std::system_error&) {
        run->result = std::move(failed_result);
        run->finished.store(true);
    }
    return run;
}

std::optional<Job_Result> take_job_run(const std::shared_ptr<Job_Run>& run) {
    if (!run || !run->finished.load()) return std::nullopt;
    if (run->worker.joinable()) run->worker.join();
    return std::move(run->result);
}

void ask_job_run_to_stop(Job_Run& run) {
    run.stop.store(true);
    // The children waited for now end at once; the work starts no new one.
    if (!run.finished.load()) stop_running_children();
}

bool job_wait(const Job_Run& run, std::int64_t ms) {
    constexpr std::int64_t STEP_MS = 50;
    while (ms > 0) {
        if (run.stop.load()) return false;
        // For example, a 120 ms wait sleeps 50, 50 and then 20 ms, checking stop before each step.
        const std::int64_t step = std::min(ms, STEP_MS);
        if (!sleep_unless_ending(std::chrono::milliseconds(step))) return false;
        ms -= step;
    }
    return !run.stop.load();
}

}  // namespace inkloom::classic
