#include "gui/images/image_decodes.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace inkloom {

namespace {

struct Decode_Job {
    std::string key;
    std::uint64_t ticket = 0;
    std::uint64_t generation = 0;  // the pool's generation when it was queued
    Decode_Work work;
};

// The workers are detached and the pool is never destroyed: a decode still
// running when the window (or the process) ends finishes on its own, and
// only finds the pool's queue emptied and its result unwanted.
struct Decode_Pool {
    std::mutex lock;
    std::condition_variable changed;  // a job queued or finished
    std::deque<Decode_Job> queue;
    std::vector<Decoded_Panel_Image> finished;
    std::size_t workers = 0;
    std::size_t running = 0;          // jobs taken by a worker and not finished
    std::uint64_t generation = 0;     // counted up by each stop
    std::uint64_t next_ticket = 1;
    std::function<void()> wake;
};

Decode_Pool& pool() {
    static Decode_Pool* p = new Decode_Pool;
    return *p;
}

void work_loop(Decode_Pool& p) {
    std::unique_lock held(p.lock);
    for (;;) {
        p.changed.wait(held, [&] { return !p.queue.empty(); });
        Decode_Job job = std::move(p.queue.front());
        p.queue.pop_front();
        ++p.running;
        held.unlock();
        Decoded_Panel_Image done = job.work();
        done.key = std::move(job.key);
        done.ticket = job.ticket;
        held.lock();
        --p.running;
        const bool wanted = job.generation == p.generation;
        if (wanted) p.finished.push_back(std::move(done));
        p.changed.notify_all();
        // Woken under the lock, so that a stop (which takes it) never sees
        // a wake after it returned.
        if (wanted && p.wake) p.wake();
    }
}

}  // namespace

std::uint64_t queue_image_decode(const std::string& key, Decode_Work work) {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    const std::uint64_t ticket = p.next_ticket++;
    p.queue.push_back({key, ticket, p.generation, std::move(work)});
    if (p.workers < IMAGE_DECODE_WORKERS && p.workers < p.queue.size() + p.running) {
        ++p.workers;
        std::thread([&p] { work_loop(p); }).detach();
    }
    p.changed.notify_all();
    return ticket;
}

std::vector<Decoded_Panel_Image> take_decoded_images() {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    return std::exchange(p.finished, {});
}

std::size_t image_decodes_in_flight() {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    return p.queue.size() + p.running;
}

void set_image_decode_wake(std::function<void()> wake) {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    p.wake = std::move(wake);
}

void wait_for_image_decodes() {
    Decode_Pool& p = pool();
    std::unique_lock held(p.lock);
    p.changed.wait(held, [&] { return p.queue.empty() && p.running == 0; });
}

void stop_image_decodes() {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    p.queue.clear();
    p.finished.clear();
    ++p.generation;
    p.changed.notify_all();
}

Decoded_Panel_Image decode_panel_image_file(const std::string& path, std::uint64_t max_bytes, Texture_Box box,
                                            const std::function<Decoded_Image(const Panel_Image_File&, Texture_Box)>& decode) {
    Decoded_Panel_Image done;
    const Read_Panel_Image read = read_panel_image_file(path, max_bytes);
    if (!read.problem.empty()) {
        done.problem = path + ": " + read.problem;
        return done;
    }
    done.pixels = decode(read.image, box);
    if (done.pixels.rgba.empty()) done.problem = path + ": the image does not decode";
    return done;
}

}  // namespace inkloom
