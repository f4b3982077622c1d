#pragma once
// The one shape of the window's worker pools (the web image fetches and the
// local image decodes): a few worker threads, started on first use, take the
// queued jobs one at a time beside the frame and leave their results for the
// frame loop, which takes them owner by owner. Each job belongs to an owner
// (a queue that is taken and stopped apart from the others):
//   - stopping an owner drops its queued jobs and the results of its running
//     ones, and raises their stop flag, which is the worker thread's stop
//     flag while a job runs (shared/process.h: its children end, its waits
//     end, work_is_ending() turns true); the pool's stop hook then wakes
//     whatever such work waits for;
//   - what a job throws becomes that job's failure, and the worker goes on;
//   - ending the pool (the window's end) stops every owner and joins the
//     workers once their running jobs are done. A job that cannot be cut
//     short (a decode inside its decoder) is waited for at most
//     POOL_END_WAIT, so that a window asked to end does end: a worker still
//     in such a job then is let go (detached) to finish it unwanted and end.
//     The pools are therefore made once and never destroyed. Jobs queued
//     later start new workers.
// A wake procedure, called on the worker after each result kept, tells an
// idling frame loop at once that something finished.

#include <atomic>
#include <chrono>
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "shared/process.h"

namespace inkloom {

// The longest the pool's end waits for the jobs still running.
inline constexpr std::chrono::milliseconds POOL_END_WAIT{500};

// Why a job left no result of its own.
struct Worker_Job_Failure {
    bool no_thread = false;  // no worker thread could be started to run it
    std::string why;         // what the work threw, or why no thread started
};

// Inside a catch block: what the exception says, what() of a standard one
// and "an unknown failure" for anything else.
inline std::string worker_exception_text() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an unknown failure";
    }
}

template <typename Result>
class Worker_Pool {
public:
    using Work = std::function<Result()>;
    using Failure = std::function<Result(const Worker_Job_Failure&)>;

    Worker_Pool(std::size_t max_workers, std::size_t owners) : max_workers_(max_workers), owners_(owners) {
        for (Owner& owner : owners_) owner.stop = std::make_shared<std::atomic<bool>>(false);
    }
    Worker_Pool(const Worker_Pool&) = delete;
    Worker_Pool& operator=(const Worker_Pool&) = delete;

    // Queues work for owner; failure makes the job's result when the work
    // throws or no worker can run it (then at once, on the caller's thread).
    void queue(std::size_t owner, Work work, Failure failure) {
        std::unique_lock held(lock_);
        queue_.push_back({owner, owners_[owner].stop, std::move(work), std::move(failure)});
        if (workers_.size() < max_workers_ && workers_.size() < queue_.size() + running_) {
            try {
                auto worker = std::make_shared<Worker>();
                worker->thread = std::thread([this, worker] { work_loop(*worker); });
                workers_.push_back(std::move(worker));
            } catch (const std::system_error& e) {
                // With no worker at all nothing would ever take the job.
                if (workers_.empty()) {
                    Job job = std::move(queue_.back());
                    queue_.pop_back();
                    keep(job, failed(job, {.no_thread = true, .why = e.what()}));
                    return;
                }
            }
        }
        changed_.notify_all();
    }

    // The owner's results finished since the last call, oldest first.
    std::vector<Result> take_finished(std::size_t owner) {
        std::lock_guard held(lock_);
        return std::exchange(owners_[owner].finished, {});
    }

    // Jobs queued or running.
    std::size_t in_flight() {
        std::lock_guard held(lock_);
        return queue_.size() + running_;
    }

    // Called on a worker (under the pool's lock) after each result kept.
    void set_wake(std::function<void()> wake) {
        std::lock_guard held(lock_);
        wake_ = std::move(wake);
    }

    // Called after each stop, outside the pool's lock: wakes what the
    // running work of a stopped owner may be waiting for.
    void set_stop_hook(std::function<void()> hook) {
        std::lock_guard held(lock_);
        stop_hook_ = std::move(hook);
    }

    // Blocks until no job is queued or running.
    void wait_idle() {
        std::unique_lock held(lock_);
        changed_.wait(held, [&] { return queue_.empty() && running_ == 0; });
    }

    // Drops the owner's queued jobs and its results, stops its running jobs
    // (their results are dropped too) and returns at once.
    void stop(std::size_t owner) {
        std::function<void()> hook;
        {
            std::lock_guard held(lock_);
            stop_locked(owner);
            hook = stop_hook_;
        }
        if (hook) hook();
    }

    // Stops every owner, waits for the running jobs (at most POOL_END_WAIT)
    // and joins the workers; a worker still in its job then is let go.
    void end() {
        std::vector<std::shared_ptr<Worker>> ended;
        std::function<void()> hook;
        {
            std::lock_guard held(lock_);
            for (std::size_t owner = 0; owner < owners_.size(); ++owner) stop_locked(owner);
            for (const std::shared_ptr<Worker>& worker : workers_) worker->retired = true;
            ended = std::move(workers_);
            workers_.clear();
            hook = stop_hook_;
            changed_.notify_all();
        }
        if (hook) hook();
        std::unique_lock held(lock_);
        changed_.wait_until(held, std::chrono::steady_clock::now() + POOL_END_WAIT, [&] {
            for (const std::shared_ptr<Worker>& worker : ended) {
                if (!worker->done) return false;
            }
            return true;
        });
        std::vector<std::shared_ptr<Worker>> late;
        for (std::shared_ptr<Worker>& worker : ended) {
            if (!worker->done) late.push_back(worker);
        }
        held.unlock();
        for (std::shared_ptr<Worker>& worker : ended) {
            if (std::find(late.begin(), late.end(), worker) == late.end()) {
                worker->thread.join();
            } else {
                worker->thread.detach();
            }
        }
    }

private:
    struct Job {
        std::size_t owner = 0;
        std::shared_ptr<std::atomic<bool>> stop;  // the owner's stop flag when it was queued
        Work work;
        Failure failure;
    };
    // A worker thread; retired by the pool's end, done once its loop ended.
    struct Worker {
        std::thread thread;
        bool retired = false;
        bool done = false;
    };
    struct Owner {
        std::shared_ptr<std::atomic<bool>> stop;  // raised and replaced by each stop
        std::vector<Result> finished;
    };

    static Result failed(Job& job, const Worker_Job_Failure& failure) {
        try {
            return job.failure(failure);
        } catch (...) {
            return Result{};  // not even the failure could be made (no memory)
        }
    }

    static Result run(Job& job) {
        try {
            return job.work();
        } catch (...) {
            std::string why;
            try {
                why = worker_exception_text();
            } catch (...) {
            }
            return failed(job, {.why = std::move(why)});
        }
    }

    // Keeps a finished job's result while its owner still wants it and
    // wakes the frame loop. Called with the pool locked, so that a stop
    // (which takes the lock) never sees a wake after it returned.
    void keep(Job& job, Result done) {
        if (job.stop->load()) return;
        owners_[job.owner].finished.push_back(std::move(done));
        if (wake_) wake_();
    }

    void stop_locked(std::size_t owner) {
        std::erase_if(queue_, [owner](const Job& job) { return job.owner == owner; });
        owners_[owner].finished.clear();
        owners_[owner].stop->store(true);
        owners_[owner].stop = std::make_shared<std::atomic<bool>>(false);
        changed_.notify_all();
    }

    void work_loop(Worker& self) {
        std::unique_lock held(lock_);
        for (;;) {
            changed_.wait(held, [&] { return self.retired || !queue_.empty(); });
            if (self.retired) break;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            ++running_;
            held.unlock();
            set_thread_stop_flag(job.stop.get());
            Result done = run(job);
            set_thread_stop_flag(nullptr);
            held.lock();
            --running_;
            keep(job, std::move(done));
            changed_.notify_all();
        }
        self.done = true;
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;  // a job queued or finished, a stop, the end
    std::size_t max_workers_;
    std::vector<Owner> owners_;
    std::deque<Job> queue_;
    std::vector<std::shared_ptr<Worker>> workers_;
    std::size_t running_ = 0;  // jobs taken by a worker and not finished
    std::function<void()> wake_;
    std::function<void()> stop_hook_;
};

}  // namespace inkloom
