// The one runner of every window's jobs: stopping one run ends the child it
// waits for and its waits at once, while the program and another run go on;
// what a run's work throws becomes that run's failure.

#include "gui/actions/background_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "shared/process.h"
#include "shared/termination.h"
#include "support/hang_guard.h"

namespace inkloom {
namespace {

using Clock = std::chrono::steady_clock;

// Work that runs a child of ten minutes and then waits ten minutes (far
// past any test's hang guard): it notes how each ended.
struct Sleeper {
    std::atomic<bool> child_ran_out{false};
    std::atomic<bool> waited_out{true};
    std::shared_ptr<Background_Run> start() {
        return start_background_run(
            [this](Background_Run& run) {
                report_background_progress(run, 1, 2);
                child_ran_out = run_process({"sleep", "600"}).succeeded();
                waited_out = background_run_wait(run, std::chrono::milliseconds(600'000));
            },
            nullptr, nullptr);
    }
};

bool wait_until(const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(Background_Run, AStopEndsThatRunsChildAndWaitAlone) {
    // Made first, so it watches the runs' ends too: a run that no stop
    // reached would hold the test for twenty minutes.
    const test::Hang_Guard guard("stopping the runs");
    clear_termination_request();
    Sleeper stopped;
    Sleeper other;
    const std::shared_ptr<Background_Run> run = stopped.start();
    const std::shared_ptr<Background_Run> beside = other.start();
    ASSERT_TRUE(wait_until([&] { return run->done.load() == 1 && beside->done.load() == 1; }));
    EXPECT_EQ(run->total.load(), 2);
    // The child may not have started yet: the stop holds for the rest of the work.
    ask_background_run_to_stop(*run);
    ASSERT_TRUE(wait_until([&] { return background_run_finished(*run); }));
    join_background_run(*run);
    EXPECT_FALSE(stopped.child_ran_out.load());
    EXPECT_FALSE(stopped.waited_out.load());
    // Nothing else stopped: the program goes on and so does the other run.
    EXPECT_FALSE(termination_requested());
    EXPECT_FALSE(background_run_finished(*beside));
    stop_background_run(*beside);
    EXPECT_FALSE(other.child_ran_out.load());
    clear_termination_request();
}

TEST(Background_Run, AWaitNotStoppedRunsItsTime) {
    std::atomic<bool> waited_out{false};
    const std::shared_ptr<Background_Run> run = start_background_run(
        [&](Background_Run& r) { waited_out = background_run_wait(r, std::chrono::milliseconds(120)); }, nullptr,
        nullptr);
    ASSERT_TRUE(wait_until([&] { return background_run_finished(*run); }));
    join_background_run(*run);
    EXPECT_TRUE(waited_out.load());
}

// Whatever the work throws becomes the run's failure, told on its thread
// before the run counts as ended; the program goes on.
TEST(Background_Run, WhatTheWorkThrowsBecomesItsFailure) {
    const struct {
        const char* what;
        std::function<void()> throws;
        std::string why;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, "out of memory"},
        {"a standard exception", [] { throw std::runtime_error("the decoder broke"); }, "the decoder broke"},
        {"anything else", [] { throw 42; }, "an unexpected error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto why = std::make_shared<std::string>();
        std::atomic<bool> woken{false};
        const std::shared_ptr<Background_Run> run =
            start_background_run([&](Background_Run&) { c.throws(); }, [&] { woken = true; },
                                 [why](const std::string& reason) { *why = reason; });
        ASSERT_TRUE(wait_until([&] { return background_run_finished(*run); }));
        join_background_run(*run);
        EXPECT_EQ(*why, c.why);
        EXPECT_TRUE(woken.load());
    }
}

// A run let go of at the program's end returns at once, however long its
// work still takes; the work finishes later on its own and wakes nobody.
TEST(Background_Run, ARunLetGoOfAtTheEndIsNotWaitedFor) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> woke{false};
    std::atomic<bool> done{false};
    std::shared_ptr<Background_Run> run = start_background_run(
        [released, &done](Background_Run&) {
            released.wait();
            done.store(true);
        },
        [&woke] { woke.store(true); }, nullptr);
    run->may_let_go.store(true);
    std::weak_ptr<Background_Run> kept = run;
    {
        // The work goes on only once the test lets it: waiting for it would hang.
        const test::Hang_Guard guard("letting go of the run");
        let_go_of_background_run(std::move(run));
    }
    EXPECT_FALSE(done.load());
    release.set_value();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done.load() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done.load());
    // The record outlives the thread that uses it.
    const std::shared_ptr<Background_Run> record = kept.lock();
    ASSERT_NE(record, nullptr);
    while (!record->finished.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(record->finished.load());
    EXPECT_FALSE(woke.load());
}

}  // namespace
}  // namespace inkloom
