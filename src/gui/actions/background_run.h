#pragma once
// Work that runs on a thread of its own beside the frame, the one runner of
// every window's jobs: an export, a request to the script or image service,
// inkloom-classic's script, panels and export. The frame starts it, reads
// how far it has come (a count of done out of total, which the work sets),
// sees its end and takes its result in; the work never touches the window's
// state. One run can be stopped on its own (its children end at once, its
// waits end, nothing else stops); the program's end stops every run.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace inkloom {

struct Background_Run {
    std::thread worker;
    std::atomic<std::int64_t> done{0};   // steps done: pages drawn, panels made, the attempt under way
    std::atomic<std::int64_t> total{0};  // steps in all (0: not known)
    std::atomic<bool> stop{false};       // the frame asked the work to stop
    std::atomic<bool> finished{false};   // raised after the work wrote its result
    // Raised by the owner once the work, asked to stop, does nothing more
    // that must end whole (a commit dropped before its write): the
    // program's end then lets its thread finish unused instead of waiting.
    std::atomic<bool> may_let_go{false};
    std::function<void()> wake;          // called after each progress report and at the end
    std::mutex wake_lock;                // held while wake is called, and while it is let go of
    // The frame owns the record; the thread only borrows it, and the
    // record's end waits for the thread.
    ~Background_Run() {
        if (worker.joinable()) worker.join();
    }
};

// Runs work on a new thread; wake (when set) is called once it has ended.
// The children the work runs on that thread and its waits there end when
// the run is asked to stop. failed (when set) is called with why the work
// did not run to its end, and the run then counts as ended: on the
// caller's thread when no thread can be started ("no thread could be
// started: <reason>"), or on the run's thread when the work threw ("out of
// memory", or what the exception says), so that an exception becomes the
// job's own error instead of ending the program.
std::shared_ptr<Background_Run> start_background_run(std::function<void(Background_Run&)> work,
                                                     std::function<void()> wake,
                                                     const std::function<void(const std::string&)>& failed);

// From the work: done of total, the count of done only growing (steps may
// end in any order on several threads); the window is woken. A total of 0
// leaves the total as it was.
void report_background_progress(Background_Run& run, std::int64_t done, std::int64_t total);

bool background_run_finished(const Background_Run& run);

// Waits for a finished run's thread.
void join_background_run(Background_Run& run);

// Asks this run alone to stop and returns at once: the child it waits for
// ends within a tenth of a second, no new child starts and its waits end.
// The program and every other run go on.
void ask_background_run_to_stop(Background_Run& run);

// From the work: waits the time in short steps; false when it ended early
// because the run was asked to stop or the program is ending.
bool background_run_wait(const Background_Run& run, std::chrono::milliseconds ms);

// The program is ending: a run still working is stopped (every wait on a
// child ends at once and no new child starts) and its thread is waited for.
void stop_background_run(Background_Run& run);

// The program is ending, for a run that may be let go (may_let_go): it is
// asked to stop and not waited for, as the image pools leave a decode that
// cannot be cut short. Its thread finishes unused (the record is kept
// while the program runs, since that thread still uses it) and wakes
// nobody; a run that has ended is simply joined.
void let_go_of_background_run(std::shared_ptr<Background_Run> run);

}  // namespace inkloom
