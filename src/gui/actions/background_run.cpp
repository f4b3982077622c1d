#include "gui/actions/background_run.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "shared/errors.h"
#include "shared/process.h"
#include "shared/termination.h"

namespace inkloom {

namespace {

// Within the handler of what the work threw: the exception handed on as the
// work's failure. Should even that throw (no memory left for the text), the
// job's result stays as the work left it, and the run still ends.
void tell_exception(const std::function<void(const std::string&)>& failed) noexcept {
    if (!failed) return;
    try {
        failed(current_exception_text());
    } catch (...) {
    }
}

}  // namespace

std::shared_ptr<Background_Run> start_background_run(std::function<void(Background_Run&)> work,
                                                     std::function<void()> wake,
                                                     const std::function<void(const std::string&)>& failed) {
    auto run = std::make_shared<Background_Run>();
    run->wake = std::move(wake);
    Background_Run* shared = run.get();
    try {
        run->worker = std::thread([shared, work = std::move(work), failed] {
            // The children this thread runs end when this run is stopped.
            set_thread_stop_flag(&shared->stop);
            try {
                work(*shared);
            } catch (...) {
                tell_exception(failed);
            }
            set_thread_stop_flag(nullptr);
            shared->finished.store(true);
            const std::lock_guard held(shared->wake_lock);
            if (shared->wake) shared->wake();
        });
    } catch (const std::system_error& e) {
        if (failed) failed(std::string("no thread could be started: ") + e.what());
        run->finished.store(true);
    }
    return run;
}

void report_background_progress(Background_Run& run, std::int64_t done, std::int64_t total) {
    if (total > 0) run.total.store(total);
    std::int64_t seen = run.done.load();
    while (seen < done && !run.done.compare_exchange_weak(seen, done)) {
    }
    const std::lock_guard held(run.wake_lock);
    if (run.wake) run.wake();
}

bool background_run_finished(const Background_Run& run) { return run.finished.load(); }

void join_background_run(Background_Run& run) {
    if (run.worker.joinable()) run.worker.join();
}

void ask_background_run_to_stop(Background_Run& run) { run.stop.store(true); }

bool background_run_wait(const Background_Run& run, std::chrono::milliseconds ms) {
    constexpr std::chrono::milliseconds STEP{50};
    while (ms.count() > 0) {
        if (run.stop.load()) return false;
        const std::chrono::milliseconds step = std::min(ms, STEP);
        if (!sleep_unless_ending(step)) return false;
        ms -= step;
    }
    return !run.stop.load();
}

void stop_background_run(Background_Run& run) {
    run.stop.store(true);
    if (!run.finished.load()) request_termination();
    join_background_run(run);
}

void let_go_of_background_run(std::shared_ptr<Background_Run> run) {
    run->stop.store(true);
    {
        // From now on the thread's end wakes nobody: the window may be gone.
        const std::lock_guard held(run->wake_lock);
        run->wake = nullptr;
    }
    if (run->finished.load() || !run->worker.joinable()) {
        join_background_run(*run);
        return;
    }
    run->worker.detach();
    // Kept (and never destroyed) while the thread may still use it.
    static std::mutex kept_lock;
    static auto* kept = new std::vector<std::shared_ptr<Background_Run>>;
    const std::lock_guard held(kept_lock);
    kept->push_back(std::move(run));
}

}  // namespace inkloom
