#include "gui/images/image_decodes.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "shared/resource_limits.h"

namespace inkloom {

namespace {

struct Decode_Job {
    std::size_t queue = 0;
    std::string key;
    std::uint64_t ticket = 0;
    std::uint64_t generation = 0;  // the queue's generation when it was queued
    Decode_Work work;
};

// The workers are detached and the pool is never destroyed: a decode still
// running when the window (or the process) ends finishes on its own, and
// only finds the pool's queue emptied and its result unwanted.
struct Decode_Pool {
    std::mutex lock;
    std::condition_variable changed;  // a job queued or finished, memory let go
    std::deque<Decode_Job> queue;
    std::array<std::vector<Decoded_Panel_Image>, IMAGE_DECODE_QUEUES> finished;
    std::size_t workers = 0;
    std::size_t running = 0;          // jobs taken by a worker and not finished
    std::array<std::uint64_t, IMAGE_DECODE_QUEUES> generation{};  // counted up by each stop
    std::uint64_t next_ticket = 1;
    std::uint64_t memory_held = 0;    // of the decode budget, by the decodes under way
    std::size_t memory_holders = 0;
    std::size_t memory_waiters = 0;
    std::function<void()> wake;
};

Decode_Pool& pool() {
    static Decode_Pool* p = new Decode_Pool;
    return *p;
}

std::size_t queue_index(Image_Decode_Queue queue) { return static_cast<std::size_t>(queue); }

// The job's work; what it throws becomes its failure, so a worker never ends.
Decoded_Panel_Image run_job(Decode_Job& job) {
    try {
        return job.work();
    } catch (const std::exception& e) {
        return {.problem = std::string("the image does not decode: ") + e.what()};
    } catch (...) {
        return {.problem = "the image does not decode: an unknown failure"};
    }
}

// Keeps a finished job's result when its queue still wants it, and wakes
// the frame loop. Called with the pool locked.
void finish_job(Decode_Pool& p, Decode_Job& job, Decoded_Panel_Image done) {
    done.key = std::move(job.key);
    done.ticket = job.ticket;
    const bool wanted = job.generation == p.generation[job.queue];
    if (wanted) p.finished[job.queue].push_back(std::move(done));
    p.changed.notify_all();
    // Woken under the lock, so that a stop (which takes it) never sees
    // a wake after it returned.
    if (wanted && p.wake) p.wake();
}

void work_loop(Decode_Pool& p) {
    std::unique_lock held(p.lock);
    for (;;) {
        p.changed.wait(held, [&] { return !p.queue.empty(); });
        Decode_Job job = std::move(p.queue.front());
        p.queue.pop_front();
        ++p.running;
        held.unlock();
        Decoded_Panel_Image done = run_job(job);
        held.lock();
        --p.running;
        finish_job(p, job, std::move(done));
    }
}

// A share of the decode budget, held while a decode runs.
struct Memory_Hold {
    std::uint64_t bytes = 0;
    explicit Memory_Hold(std::uint64_t wanted) : bytes(wanted) {
        Decode_Pool& p = pool();
        const std::uint64_t budget = resource_limits().max_decode_memory_bytes;
        std::unique_lock held(p.lock);
        // One decode larger than the budget runs alone.
        ++p.memory_waiters;
        p.changed.wait(held, [&] { return p.memory_holders == 0 || p.memory_held + bytes <= budget; });
        --p.memory_waiters;
        p.memory_held += bytes;
        ++p.memory_holders;
    }
    ~Memory_Hold() {
        Decode_Pool& p = pool();
        std::lock_guard held(p.lock);
        p.memory_held -= bytes;
        --p.memory_holders;
        p.changed.notify_all();
    }
    Memory_Hold(const Memory_Hold&) = delete;
    Memory_Hold& operator=(const Memory_Hold&) = delete;
};

}  // namespace

std::uint64_t queue_image_decode(Image_Decode_Queue queue, const std::string& key, Decode_Work work) {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    const std::uint64_t ticket = p.next_ticket++;
    const std::size_t q = queue_index(queue);
    p.queue.push_back({q, key, ticket, p.generation[q], std::move(work)});
    if (p.workers < IMAGE_DECODE_WORKERS && p.workers < p.queue.size() + p.running) {
        try {
            std::thread([&p] { work_loop(p); }).detach();
            ++p.workers;
        } catch (const std::exception& e) {
            // With no worker at all nothing would ever take the job.
            if (p.workers == 0) {
                Decode_Job job = std::move(p.queue.back());
                p.queue.pop_back();
                finish_job(p, job, {.problem = std::string("cannot start a decode thread: ") + e.what()});
                return ticket;
            }
        }
    }
    p.changed.notify_all();
    return ticket;
}

std::vector<Decoded_Panel_Image> take_decoded_images(Image_Decode_Queue queue) {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    return std::exchange(p.finished[queue_index(queue)], {});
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

void stop_image_decodes(Image_Decode_Queue queue) {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    const std::size_t q = queue_index(queue);
    std::erase_if(p.queue, [q](const Decode_Job& job) { return job.queue == q; });
    p.finished[q].clear();
    ++p.generation[q];
    p.changed.notify_all();
}

void stop_image_decodes() {
    for (const Image_Decode_Queue queue : {Image_Decode_Queue::Textures, Image_Decode_Queue::Editor}) {
        stop_image_decodes(queue);
    }
}

std::uint64_t image_decode_memory_held() {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    return p.memory_held;
}

std::size_t image_decodes_waiting_for_memory() {
    Decode_Pool& p = pool();
    std::lock_guard held(p.lock);
    return p.memory_waiters;
}

std::string decode_checked_image_file(const std::string& path, std::uint64_t max_bytes,
                                      const std::function<std::string(const Panel_Image_File&)>& decode) {
    try {
        const Read_Panel_Image read = read_panel_image_file(path, max_bytes);
        if (!read.problem.empty()) return path + ": " + read.problem;
        const Memory_Hold hold(panel_image_decode_bytes(read.image));
        const std::string why = decode(read.image);
        return why.empty() ? why : path + ": " + why;
    } catch (const std::bad_alloc&) {
        return path + ": not enough memory to decode it";
    }
}

Decoded_Panel_Image decode_panel_image_file(const std::string& path, std::uint64_t max_bytes, Texture_Box box,
                                            const std::function<Decoded_Image(const Panel_Image_File&, Texture_Box)>& decode) {
    Decoded_Panel_Image done;
    done.problem = decode_checked_image_file(path, max_bytes, [&](const Panel_Image_File& image) {
        done.pixels = decode(image, box);
        if (!done.pixels.rgba.empty()) return std::string();
        return done.pixels.problem.empty() ? std::string("the image does not decode") : done.pixels.problem;
    });
    if (!done.problem.empty()) done.pixels = Decoded_Image{};
    return done;
}

}  // namespace inkloom
