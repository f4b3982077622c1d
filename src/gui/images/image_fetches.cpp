/*
 * Runs the web-image fetches on one process-wide worker pool that has a single queue.
 * queue_image_fetch wraps the caller's work so that each result carries its url and panel_id, and
 * gives the pool an answer for failures; the other functions pass straight to the pool.
 */
#include "gui/images/image_fetches.h"

#include <utility>

#include "gui/images/worker_pool.h"

namespace inkloom {

namespace {

// The fetches have one owner: the window's panel images.
constexpr std::size_t FETCHES = 0;

// Made once and never destroyed (see Worker_Pool's end).
Worker_Pool<Finished_Fetch>& pool() {
    // It is never deleted, so it outlives static destruction; it has IMAGE_FETCH_WORKERS threads
    // and one queue.
    static auto* p = new Worker_Pool<Finished_Fetch>(IMAGE_FETCH_WORKERS, 1);
    return *p;
}

}  // namespace

void queue_image_fetch(const std::string& url, const std::string& panel_id, Fetch_Work work) {
    pool().queue(
        FETCHES,
        [url, panel_id, work = std::move(work)] {
            Finished_Fetch done = work(url);
            done.url = url;
            done.panel_id = panel_id;
            return done;
        },
        [url, panel_id](const Worker_Job_Failure& failure) {
            // Only a failure to start a thread gets a prefix; any other failure's reason is used
            // as it is.
            const std::string why = failure.no_thread ? "cannot start a download thread: " + failure.why : failure.why;
            return Finished_Fetch{.url = url, .panel_id = panel_id, .error = why};
        });
}

std::vector<Finished_Fetch> take_finished_fetches() { return pool().take_finished(FETCHES); }

std::size_t image_fetches_in_flight() { return pool().in_flight(); }

void set_image_fetch_wake(std::function<void()> wake) { pool().set_wake(std::move(wake)); }

void wait_for_image_fetches() { pool().wait_idle(); }

void stop_image_fetches() { pool().end(); }

}  // namespace inkloom
