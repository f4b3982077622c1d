#pragma once
// A watch over a step that must end by itself (a refusal made before a
// FIFO is opened, a stop that ends a child whose own end never comes): the
// test asserts what the step did and in which order, never how long it
// took, and this guard turns a step that truly hangs into a failure. When
// the guard is still alive HANG_GUARD after it was made, the test program
// says what hung and aborts (a hung step cannot be cut short from outside
// it); a loaded machine never comes near that deadline.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "support/sanitizer_build.h"

namespace inkloom::test {

inline constexpr std::chrono::seconds HANG_GUARD{120 * SANITIZER_SLOWDOWN};

class Hang_Guard {
public:
    explicit Hang_Guard(std::string what) : what_(std::move(what)) {
        watcher_ = std::thread([this] {
            std::unique_lock held(lock_);
            if (ended_.wait_for(held, HANG_GUARD, [this] { return over_; })) return;
            std::fprintf(stderr, "hung: %s (still running %lld s later)\n", what_.c_str(),
                         static_cast<long long>(HANG_GUARD.count()));
            std::fflush(stderr);
            std::abort();
        });
    }
    ~Hang_Guard() {
        {
            const std::lock_guard held(lock_);
            over_ = true;
        }
        ended_.notify_all();
        watcher_.join();
    }
    Hang_Guard(const Hang_Guard&) = delete;
    Hang_Guard& operator=(const Hang_Guard&) = delete;

private:
    std::string what_;
    std::mutex lock_;
    std::condition_variable ended_;
    bool over_ = false;
    std::thread watcher_;
};

}  // namespace inkloom::test
