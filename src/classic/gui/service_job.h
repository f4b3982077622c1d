#pragma once
// One piece of the window's work on a thread of its own, so that the frame
// never waits for a service or a child program: the work runs on copies of
// what it reads, taken when it starts, counts how far it has come, and
// leaves what it made for the frame to take in. The thread only borrows its
// record; the frame owns it.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "classic/gui/actions.h"
#include "shared/errors.h"

namespace inkloom::classic {

// What a job changes of the project, and so what a second job is refused for.
enum class Job_Kind : std::int32_t { Script = 0, Panels = 1, Panel = 2, Export = 3 };

// What the work made; the fields of its kind are set.
struct Job_Result {
    Script_Made script;
    Panels_Made panels;
    Panel_Made panel;
    App_Error exported;
};

// Shared by the frame and the job's thread.
struct Job_Run {
    std::thread worker;
    std::atomic<bool> stop{false};       // the frame asked the work to stop
    std::atomic<std::int64_t> attempt{0};  // the service request's attempt under way (from 1)
    std::atomic<std::int64_t> done{0};   // the panels or pages done
    std::atomic<bool> finished{false};   // raised after result is written
    Job_Result result;
    std::function<void()> wake;          // tells the window that the job progressed or ended
    // The progress counters changed: the window runs its next frame soon.
    void progressed() const {
        if (wake) wake();
    }
    ~Job_Run() {
        if (worker.joinable()) worker.join();
    }
};

// Starts work on a new thread with a new record; wake (may be empty) is
// called from that thread after progress and once the work has ended.
// When no thread can be started the work's record ends at once with
// failed_result (the caller's text for that case).
std::shared_ptr<Job_Run> start_job_run(std::function<Job_Result(Job_Run&)> work, std::function<void()> wake,
                                       Job_Result failed_result);

// The work has ended: its result is taken and the thread joined. Nothing
// while it runs.
std::optional<Job_Result> take_job_run(const std::shared_ptr<Job_Run>& run);

// Asks the work to stop and stops the children running now; returns at once.
void ask_job_run_to_stop(Job_Run& run);

// Waits ms milliseconds in short steps, ending early once the work was
// asked to stop or the program is ending. False when it ended early.
bool job_wait(const Job_Run& run, std::int64_t ms);

}  // namespace inkloom::classic
