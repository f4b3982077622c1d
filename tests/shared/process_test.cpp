#include "shared/process.h"

#include <gtest/gtest.h>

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

TEST(RunProcess, ChildThatIgnoresItsInputStillFinishes) {
    const Process_Result r = run_process({"true"}, std::string(1 << 20, 'y'));
    EXPECT_TRUE(r.succeeded());
}

}  // namespace
}  // namespace inkloom
