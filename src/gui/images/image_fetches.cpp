#include "gui/images/image_fetches.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "shared/process.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

struct Fetch_Job {
    std::string url;
    std::string panel_id;
    Fetch_Work work;
};

struct Fetch_Pool {
    std::mutex lock;
    std::condition_variable changed;  // a job queued, one finished, or the pool is stopping
    std::deque<Fetch_Job> queue;
    std::vector<Finished_Fetch> finished;
    std::vector<std::thread> workers;
    std::size_t running = 0;          // jobs taken by a worker and not finished
    std::size_t workers_alive = 0;
    bool stopping = false;
    std::function<void()> wake;

    // The limits the workers read are made first, so that at the end of the
    // process they are destroyed after the pool has stopped its workers.
    Fetch_Pool() { (void)resource_limits(); }
    ~Fetch_Pool() { stop(); }

    void stop();
};

Fetch_Pool& pool() {
    static Fetch_Pool p;
    return p;
}

void work_loop(Fetch_Pool& p) {
    std::unique_lock held(p.lock);
    for (;;) {
        p.changed.wait(held, [&] { return p.stopping || !p.queue.empty(); });
        if (p.stopping) break;
        Fetch_Job job = std::move(p.queue.front());
        p.queue.pop_front();
        ++p.running;
        held.unlock();
        Finished_Fetch done = job.work(job.url);
        done.url = job.url;
        done.panel_id = job.panel_id;
        held.lock();
        --p.running;
        if (!p.stopping) p.finished.push_back(std::move(done));
        const std::function<void()> wake = p.wake;
        p.changed.notify_all();
        if (wake) {
            held.unlock();
            wake();
            held.lock();
        }
    }
    --p.workers_alive;
    p.changed.notify_all();
}

void Fetch_Pool::stop() {
    std::unique_lock held(lock);
    if (workers.empty()) return;
    stopping = true;
    queue.clear();
    changed.notify_all();
    // A worker may take its job just before the stop and start its child
    // just after a single stop_running_children: the stop is repeated until
    // every worker has ended.
    while (workers_alive > 0) {
        stop_running_children();
        changed.wait_for(held, std::chrono::milliseconds(20));
    }
    std::vector<std::thread> ended = std::move(workers);
    workers.clear();
    finished.clear();
    stopping = false;
    held.unlock();
    for (std::thread& worker : ended) worker.join();
}

}  // namespace

void queue_image_fetch(const std::string& url, const std::string& panel_id, Fetch_Work work) {
    Fetch_Pool& p = pool();
    std::lock_guard held(p.lock);
    p.queue.push_back({url, panel_id, std::move(work)});
    if (p.workers.size() < IMAGE_FETCH_WORKERS && p.workers.size() < p.queue.size() + p.running) {
        ++p.workers_alive;
        p.workers.emplace_back([&p] { work_loop(p); });
    }
    p.changed.notify_all();
}

std::vector<Finished_Fetch> take_finished_fetches() {
    Fetch_Pool& p = pool();
    std::lock_guard held(p.lock);
    return std::exchange(p.finished, {});
}

std::size_t image_fetches_in_flight() {
    Fetch_Pool& p = pool();
    std::lock_guard held(p.lock);
    return p.queue.size() + p.running;
}

void set_image_fetch_wake(std::function<void()> wake) {
    Fetch_Pool& p = pool();
    std::lock_guard held(p.lock);
    p.wake = std::move(wake);
}

void wait_for_image_fetches() {
    Fetch_Pool& p = pool();
    std::unique_lock held(p.lock);
    p.changed.wait(held, [&] { return p.queue.empty() && p.running == 0; });
}

void stop_image_fetches() { pool().stop(); }

}  // namespace inkloom
