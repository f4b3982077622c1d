#include "shared/process.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace inkloom {
namespace {

TEST(RunProcess, CapturesOutputErrorAndStatus) {
    const Process_Result r = run_process({"sh", "-c", "printf out; printf err >&2; exit 3"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_FALSE(r.succeeded());
}

TEST(RunProcess, FeedsStandardInputOrAnEmptyOne) {
    // Larger than a pipe buffer in both directions, so feeding and reading must interleave.
    std::string big(1 << 20, 'x');
    big += "end";
    const Process_Result fed = run_process({"cat"}, big);
    EXPECT_TRUE(fed.succeeded());
    EXPECT_EQ(fed.out, big);

    const Process_Result empty = run_process({"cat"});
    EXPECT_TRUE(empty.succeeded());
    EXPECT_EQ(empty.out, "");
}

TEST(RunProcess, ArgumentsAreNotInterpretedByAShell) {
    const Process_Result r = run_process({"printf", "%s|", "$(echo hi)", "a b", "*"});
    EXPECT_EQ(r.out, "$(echo hi)|a b|*|");
}

TEST(RunProcess, MissingProgramDoesNotStart) {
    const Process_Result r = run_process({"no-such-program-inkloom"});
    EXPECT_FALSE(r.started);
    EXPECT_NE(r.start_error, "");
    EXPECT_FALSE(run_process({}).started);
}

TEST(RunProcess, SignalsAreReported) {
    const Process_Result r = run_process({"sh", "-c", "kill -TERM $$"});
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exit_code, -1);
    EXPECT_EQ(r.term_signal, 15);
}

TEST(RunProcess, AnArgumentHoldingANulByteIsRefused) {
    const Process_Result r = run_process({"printf", std::string("a\0b", 3)});
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.start_error, "an argument holds a NUL byte");
}

// The export starts children from several threads at once: each child gets
// its own input and output, and no child holds another one's pipe ends: it
// has just the descriptors a child started alone has (its three standard
// streams, and whatever this test was started with).
TEST(RunProcess, SafeFromSeveralThreadsAtOnce) {
    // The shell lists its own descriptors itself (a pipeline would add its own pipe).
    const std::vector<std::string> check{
        "sh", "-c", "cat; for f in /proc/$$/fd/*; do printf '%s ' \"${f##*/}\"; done; echo err >&2"};
    const Process_Result alone = run_process(check);
    ASSERT_TRUE(alone.succeeded()) << alone.err;
    ASSERT_NE(alone.out.find("0 1 "), std::string::npos) << alone.out;
    constexpr int THREADS = 8;
    constexpr int RUNS = 12;
    std::vector<std::string> failures(THREADS);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([t, &failures, &check, &alone] {
            for (int run = 0; run < RUNS; ++run) {
                const std::string input = "thread " + std::to_string(t) + " run " + std::to_string(run) + "\n";
                const Process_Result r = run_process(check, input);
                const std::string want = input + alone.out;
                if (!r.succeeded() || r.out != want || r.err != "err\n") {
                    failures[t] = "got [" + r.out + "] [" + r.err + "], want [" + want + "]";
                    return;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (const std::string& failure : failures) EXPECT_EQ(failure, "");
}

TEST(RunProcess, ChildThatIgnoresItsInputStillFinishes) {
    const Process_Result r = run_process({"true"}, std::string(1 << 20, 'y'));
    EXPECT_TRUE(r.succeeded());
}

// Settings reach the child only: they replace or add variables, the rest is
// inherited, and the program is still looked up on PATH.
TEST(RunProcess, EnvironmentSettingsReachTheChildOnly) {
    test::Scoped_Env kept("INKLOOM_TEST_KEPT", "kept");
    test::Scoped_Env replaced("INKLOOM_TEST_REPLACED", "old");
    const Process_Result r = run_process(
        {"sh", "-c", "printf '%s|%s|%s|%s' \"$INKLOOM_TEST_KEPT\" \"$INKLOOM_TEST_REPLACED\" \"$INKLOOM_TEST_ADDED\" "
                     "\"$(env | grep -c '^INKLOOM_TEST_REPLACED=')\""},
        std::nullopt, {{"INKLOOM_TEST_REPLACED", "new"}, {"INKLOOM_TEST_ADDED", "a=b"}});
    EXPECT_TRUE(r.succeeded()) << r.err;
    EXPECT_EQ(r.out, "kept|new|a=b|1");
    EXPECT_STREQ(std::getenv("INKLOOM_TEST_REPLACED"), "old");
    EXPECT_EQ(std::getenv("INKLOOM_TEST_ADDED"), nullptr);

    const Process_Result missing = run_process({"inkloom-no-such-program"}, std::nullopt, {{"A", "b"}});
    EXPECT_FALSE(missing.started);
    EXPECT_EQ(missing.start_error, "No such file or directory");
}

}  // namespace
}  // namespace inkloom
