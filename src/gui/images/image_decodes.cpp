/*
 * Keeps one process-wide decode state: a worker pool with one queue per Image_Decode_Queue, and a
 * memory budget shared by the decodes that run at once. queue_image_decode wraps the caller's work
 * so each result carries its key and a process-wide ticket, and it gives the pool an answer for
 * failures; taking, stopping and waiting are passed to the pool by queue index.
 * decode_checked_image_file checks the file first, then holds a Memory_Hold for the decode's
 * estimated bytes while the caller's decode runs. The hold waits on the budget's condition
 * variable, which is woken when a hold is given back and by the pool's stop hook.
 */
#include "gui/images/image_decodes.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "gui/images/worker_pool.h"
#include "shared/process.h"
#include "shared/resource_limits.h"

namespace inkloom {

namespace {

// A share of the decode budget is held by each decode while it runs.
struct Decode_Budget {
    std::mutex lock;
    std::condition_variable changed;  // memory let go, or a queue stopped
    // held is the sum of the holders' bytes, holders is how many decodes hold a share, and waiters
    // is how many are blocked in Memory_Hold's constructor.
    std::uint64_t held = 0;
    std::size_t holders = 0;
    std::size_t waiters = 0;
};

// The decodes' state, made once and never destroyed (see Worker_Pool's end).
struct Decodes {
    Decode_Budget budget;
    Worker_Pool<Decoded_Panel_Image> pool{IMAGE_DECODE_WORKERS, IMAGE_DECODE_QUEUES};
    Decodes() {
        // A stopped queue's decode waiting for its share gives up at once.
        pool.set_stop_hook([this] {
            // Notifying under the lock means a waiter that has checked its predicate but not yet
            // blocked cannot miss this wake.
            const std::lock_guard held(budget.lock);
            budget.changed.notify_all();
        });
    }
};

Decodes& decodes() {
    // It is never deleted, so no destructor runs at exit while a worker may still use the pool or
    // the budget.
    static auto* d = new Decodes;
    return *d;
}

// The enum's values 0 and 1 are used directly as the pool's queue indices.
std::size_t queue_index(Image_Decode_Queue queue) { return static_cast<std::size_t>(queue); }

// A share of the decode budget, held while a decode runs; none when the
// decode's queue was stopped (or the program is ending) while it waited.
struct Memory_Hold {
    std::uint64_t bytes = 0;
    bool held = false;
    explicit Memory_Hold(std::uint64_t wanted) : bytes(wanted) {
        Decode_Budget& b = decodes().budget;
        const std::uint64_t budget = resource_limits().max_decode_memory_bytes;
        std::unique_lock locked(b.lock);
        // One decode larger than the budget runs alone.
        ++b.waiters;
        // It goes on when the share fits, or when nothing is held, so that a request larger than
        // the budget runs alone instead of waiting forever. For example, with a budget of 100 and
        // 60 held, a request for 50 waits until that holder gives its share back. A request for
        // 150 goes on once holders is 0, and held becomes 150.
        b.changed.wait(locked, [&] { return work_is_ending() || b.holders == 0 || b.held + bytes <= budget; });
        --b.waiters;
        // held stays false here, so the destructor gives nothing back and the caller reports the
        // decode as stopped.
        if (work_is_ending()) return;
        b.held += bytes;
        ++b.holders;
        held = true;
    }
    ~Memory_Hold() {
        if (!held) return;
        Decode_Budget& b = decodes().budget;
        const std::lock_guard locked(b.lock);
        b.held -= bytes;
        --b.holders;
        // Every waiter is woken because the memory just freed may let several of them fit.
        b.changed.notify_all();
    }
    Memory_Hold(const Memory_Hold&) = delete;
    Memory_Hold& operator=(const Memory_Hold&) = delete;
};

std::atomic<std::uint64_t> next_ticket{1};

}  // namespace

std::uint64_t queue_image_decode(Image_Decode_Queue queue, const std::string& key, Decode_Work work) {
    // The counter starts at 1, so the default ticket 0 never names a real decode.
    const std::uint64_t ticket = next_ticket.fetch_add(1);
    decodes().pool.queue(
        queue_index(queue),
        [key, ticket, work = std::move(work)] {
            Decoded_Panel_Image done = work();
            // The key and ticket are set after the work returns, so whatever the work put in them
            // is replaced.
            done.key = key;
            done.ticket = ticket;
            return done;
        },
        [key, ticket](const Worker_Job_Failure& failure) {
            // For example, a throw whose failure.why is "x" gives "the image does not decode: x".
            const std::string why = failure.no_thread ? "cannot start a decode thread: " : "the image does not decode: ";
            return Decoded_Panel_Image{.key = key, .ticket = ticket, .problem = why + failure.why};
        });
    return ticket;
}

std::vector<Decoded_Panel_Image> take_decoded_images(Image_Decode_Queue queue) {
    return decodes().pool.take_finished(queue_index(queue));
}

std::size_t image_decodes_in_flight() { return decodes().pool.in_flight(); }

void set_image_decode_wake(std::function<void()> wake) { decodes().pool.set_wake(std::move(wake)); }

void wait_for_image_decodes() { decodes().pool.wait_idle(); }

void stop_image_decodes(Image_Decode_Queue queue) { decodes().pool.stop(queue_index(queue)); }

void stop_image_decodes() { decodes().pool.end(); }

std::uint64_t image_decode_memory_held() {
    Decode_Budget& b = decodes().budget;
    const std::lock_guard locked(b.lock);
    return b.held;
}

std::size_t image_decodes_waiting_for_memory() {
    Decode_Budget& b = decodes().budget;
    const std::lock_guard locked(b.lock);
    return b.waiters;
}

std::string decode_checked_image_file(const std::string& path, std::uint64_t max_bytes,
                                      const std::function<std::string(const Panel_Image_File&)>& decode) {
    try {
        const Read_Panel_Image read = read_panel_image_file(path, max_bytes);
        if (!read.problem.empty()) return path + ": " + read.problem;
        // The share is taken only after the file check has passed. It is given back when the try
        // block ends, whether the decode returns or throws.
        const Memory_Hold hold(panel_image_decode_bytes(read.image));
        if (!hold.held) return path + ": the decode was stopped";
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
        // Empty rgba counts as a failure even when the decoder gave no reason.
        if (!done.pixels.rgba.empty()) return std::string();
        return done.pixels.problem.empty() ? std::string("the image does not decode") : done.pixels.problem;
    });
    // Any problem resets whatever the decoder left in pixels, so a result never carries both a
    // problem and pixels.
    if (!done.problem.empty()) done.pixels = Decoded_Image{};
    return done;
}

}  // namespace inkloom
