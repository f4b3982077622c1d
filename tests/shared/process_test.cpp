#include "shared/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "shared/termination.h"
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

// The caller's descriptor as standard input: the child is started first
// and handed its input later; input is then not used, and the descriptor
// stays the caller's.
TEST(RunProcess, ReadsStandardInputFromTheCallersDescriptor) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    Process_Options options;
    options.input_fd = fds[0];
    options.input = "not this";
    Process_Result r;
    std::thread child([&] { r = run_process({"sh", "-c", "printf started >&2; cat"}, options); });
    // The child waits for it as long as the writing end is open.
    const std::string text = "handed over later\n";
    ASSERT_EQ(::write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fds[1]);
    child.join();
    EXPECT_TRUE(r.succeeded()) << r.err;
    EXPECT_EQ(r.out, text);
    EXPECT_EQ(r.err, "started");
    EXPECT_NE(::fcntl(fds[0], F_GETFD), -1);
    ::close(fds[0]);
}

// Started with standard streams closed ("inkloom gui 0<&-"), the program's
// pipes take those numbers: the child still gets its input, and its output
// and error reach the caller, and nothing else of the caller's.
TEST(RunProcess, AChildGetsItsStreamsWhenTheProgramsOwnAreClosed) {
    const std::vector<std::string> check{
        "sh", "-c", "cat; for f in /proc/$$/fd/*; do printf ' %s' \"${f##*/}\"; done; printf err >&2"};
    // What a child lists with the program's streams open (its three, and
    // whatever this test was started with).
    const Process_Result open = run_process(check, std::string("fed\n"));
    ASSERT_TRUE(open.succeeded()) << open.err;
    ASSERT_TRUE(open.out.starts_with("fed\n")) << open.out;
    const std::string listed = open.out.substr(4);
    for (const char* fd : {" 0 ", " 1 ", " 2 "}) ASSERT_NE((listed + " ").find(fd), std::string::npos) << listed;
    const std::vector<std::vector<int>> cases = {{0}, {1}, {2}, {0, 1}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        SCOPED_TRACE(::testing::PrintToString(closed));
        std::fflush(stdout);
        std::fflush(stderr);
        // A stream this test program was itself started without (as
        // "tests <&-") is closed already and stays so.
        std::vector<int> saved;
        for (const int fd : closed) {
            const bool open_here = ::fcntl(fd, F_GETFD) != -1;
            saved.push_back(open_here ? ::fcntl(fd, F_DUPFD_CLOEXEC, 10) : -1);
            if (!open_here) continue;
            ASSERT_GE(saved.back(), 0);
            ::close(fd);
        }
        const Process_Result fed = run_process(check, std::string("fed\n"));
        const Process_Result empty = run_process(check);
        for (std::size_t i = 0; i < closed.size(); ++i) {
            if (saved[i] < 0) continue;
            ::dup2(saved[i], closed[i]);
            ::close(saved[i]);
        }
        EXPECT_TRUE(fed.succeeded()) << fed.start_error << fed.err;
        EXPECT_EQ(fed.out, "fed\n" + listed);
        EXPECT_EQ(fed.err, "err");
        EXPECT_EQ(empty.out, listed);
    }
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

// A signal set as the kernel shows it in /proc/<pid>/status: bit n-1 for
// signal n, in 16 hex digits.
std::string kernel_mask(const std::function<bool(int)>& holds) {
    std::uint64_t mask = 0;
    for (int sig = 1; sig <= 64; ++sig) {
        if (holds(sig)) mask |= std::uint64_t{1} << (sig - 1);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mask));
    return text;
}

// "SigBlk:" and "SigIgn:" as a child started now should show them: the
// calling thread's mask, and the signals the caller ignores, passed on as
// they are (started by nohup, or as a background job of a script, SIGINT
// and SIGQUIT are ignored already), less SIGPIPE, which the program ignores
// for itself and a child gets back at its default.
std::string masks_a_child_gets() {
    sigset_t blocked;
    ::pthread_sigmask(SIG_SETMASK, nullptr, &blocked);
    const std::string blk = kernel_mask([&](int sig) { return sigismember(&blocked, sig) == 1; });
    const std::string ign = kernel_mask([](int sig) {
        struct sigaction current {};
        if (sig == SIGPIPE || ::sigaction(sig, nullptr, &current) != 0) return false;
        return (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    });
    return "SigBlk:\t" + blk + "\nSigIgn:\t" + ign + "\n";
}

// A child starts with the signal mask of the thread that started it (not
// the everything-blocked mask the start runs under), with the signals its
// caller ignores still ignored, and with no handler of this program:
// SIGPIPE, which the program ignores, kills it again, and a SIGTERM it gets
// ends it without the program's termination watch hearing of it. The
// expectation is taken from the caller as it stands, so that the test
// passes however it was started (nohup, a script's background job).
TEST(RunProcess, AChildStartsWithTheCallersSignalMaskAndDefaultActions) {
    const test::Scoped_Termination_Watch watch;
    // "SigBlk:\t<mask>" and "SigIgn:\t<mask>" of the child itself, in hex.
    const std::vector<std::string> read_masks = {"grep", "-E", "^Sig(Blk|Ign)", "/proc/self/status"};
    struct Case {
        bool block_usr1;
        bool ignore_usr2;
    };
    const Case cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    // SIGUSR1 is signal 10 (bit 9), SIGUSR2 signal 12 (bit 11), SIGPIPE
    // signal 13 (bit 12): the last four hex digits hold them.
    const auto low_bits = [](const std::string& masks, const std::string& name) {
        const std::size_t at = masks.find(name + ":\t");
        return at == std::string::npos ? -1 : std::stoi(masks.substr(at + name.size() + 2 + 12, 4), nullptr, 16);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.block_usr1) + std::to_string(c.ignore_usr2));
        sigset_t usr1, before;
        sigemptyset(&usr1);
        sigaddset(&usr1, SIGUSR1);
        ASSERT_EQ(::pthread_sigmask(c.block_usr1 ? SIG_BLOCK : SIG_UNBLOCK, &usr1, &before), 0);
        struct sigaction ignore {}, previous {};
        ignore.sa_handler = c.ignore_usr2 ? SIG_IGN : SIG_DFL;
        ASSERT_EQ(::sigaction(SIGUSR2, &ignore, &previous), 0);
        const std::string want = masks_a_child_gets();
        const Process_Result r = run_process(read_masks);
        ::sigaction(SIGUSR2, &previous, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out, want);
        // The cases are what they say, whatever the caller's own start.
        const int blk = low_bits(want, "SigBlk");
        const int ign = low_bits(want, "SigIgn");
        EXPECT_EQ((blk & 0x200) != 0, c.block_usr1);
        EXPECT_EQ((ign & 0x800) != 0, c.ignore_usr2);
        EXPECT_EQ(ign & 0x1000, 0) << "SIGPIPE is the child's at its default";
    }
    const Process_Result killed = run_process({"sh", "-c", "kill -TERM $$; echo alive"});
    EXPECT_EQ(killed.term_signal, SIGTERM);
    EXPECT_EQ(killed.out, "");
    EXPECT_FALSE(termination_requested());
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

// A child started without Python settings sees no PYTHON* variable (an
// empty PYTHONPATH entry would name the working folder) and every other
// variable as it is; one given a working folder starts there, and one whose
// folder cannot be entered does not start, saying which folder.
TEST(RunProcess, AChildCanStartApartFromPythonSettingsAndTheWorkingFolder) {
    test::Temp_Dir own;
    test::Scoped_Env path_setting("PYTHONPATH", ":/somewhere");
    test::Scoped_Env home_setting("PYTHONHOME", "/elsewhere");
    test::Scoped_Env kept("INKLOOM_TEST_KEPT", "kept");
    const std::vector<std::string> show{
        "sh", "-c",
        "printf '%s|%s|%s|%s|' \"$(env | grep -c '^PYTHON')\" \"$PYTHONPATH\" \"$INKLOOM_TEST_KEPT\" \"$ADDED\"; pwd -P"};
    Process_Options options;
    options.without_python_settings = true;
    options.working_folder = own.path();
    Process_Result r = run_process(show, options);
    EXPECT_TRUE(r.succeeded()) << r.err;
    EXPECT_EQ(r.out, "0||kept||" + std::filesystem::canonical(own.path()).string() + "\n");

    options.env = {{"ADDED", "a"}};
    options.working_folder.clear();
    r = run_process(show, options);
    EXPECT_EQ(r.out, "0||kept|a|" + std::filesystem::current_path().string() + "\n");
    // Without the option the settings are inherited.
    r = run_process(show, Process_Options{});
    EXPECT_NE(r.out.find("|:/somewhere|kept||"), std::string::npos) << r.out;

    options.working_folder = own.file("gone");
    r = run_process(show, options);
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.start_error, "cannot enter " + own.file("gone") + ": No such file or directory");
}


// Polls for a condition with a generous deadline (the machine may be busy).
template <typename Condition>
bool eventually(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ::usleep(20'000);
    }
    return true;
}

pid_t first_number(const std::string& text) { return static_cast<pid_t>(std::atol(text.c_str())); }

// A stopped child is killed with everything it started; standard error
// beyond its limit is dropped without stopping the child.
TEST(RunProcess, StopsAtTheCallersLimitsWithEverythingTheChildStarted) {
    test::Temp_Dir dir;
    const std::string relayed = dir.file("relayed");
    const int relay_fd = ::open(relayed.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(relay_fd, 0);
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        Process_Options options;
        Process_Stop want;
    };
    Process_Options output_cap;
    output_cap.max_output_bytes = 4096;
    Process_Options relayed_cap;
    relayed_cap.max_output_bytes = 100'000;
    relayed_cap.output_fd = relay_fd;
    Process_Options short_deadline;
    short_deadline.deadline = std::chrono::milliseconds(300);
    Process_Options error_cap;
    error_cap.max_error_bytes = 1000;
    const std::vector<Case> cases = {
        {"endless output", {"sh", "-c", "echo $$; sleep 600 & yes"}, output_cap, Process_Stop::Output_Limit},
        {"endless output to a file", {"sh", "-c", "sleep 600 & echo $!; yes"}, relayed_cap, Process_Stop::Output_Limit},
        {"a child that never ends", {"sh", "-c", "sleep 600 & echo $!; wait"}, short_deadline, Process_Stop::Deadline},
        {"a child that closes its output and stays", {"sh", "-c", "echo $$; exec >&- 2>&-; sleep 600"}, short_deadline,
         Process_Stop::Deadline},
        {"much on standard error", {"sh", "-c", "head -c 100000 /dev/zero >&2; echo done"}, error_cap,
         Process_Stop::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Process_Result r = run_process(c.argv, c.options);
        EXPECT_TRUE(r.started);
        EXPECT_EQ(r.stop, c.want);
        EXPECT_EQ(r.succeeded(), c.want == Process_Stop::None);
        if (c.want == Process_Stop::None) {
            EXPECT_EQ(r.out, "done\n");
            EXPECT_EQ(r.err.size(), 1000u);
            continue;
        }
        EXPECT_EQ(r.term_signal, SIGKILL);
        EXPECT_NE(process_stop_text(r), "");
        const std::string out = c.options.output_fd >= 0 ? test::read_file(relayed) : r.out;
        EXPECT_LE(r.output_bytes, c.options.max_output_bytes > 0 ? c.options.max_output_bytes : out.size());
        if (c.options.max_output_bytes > 0) {
            EXPECT_EQ(out.size(), c.options.max_output_bytes);
        }
        const pid_t started = first_number(out);
        ASSERT_GT(started, 0) << out.substr(0, 40);
        EXPECT_TRUE(test::process_ends(started)) << started;
    }
    ::close(relay_fd);
}

// SIGTERM while a window's watch is installed ends the running child at
// once, and no further child starts; waits between attempts end as well.
TEST(RunProcess, ASigtermEndsTheRunningChildAndStartsNoOther) {
    const test::Scoped_Termination_Watch watch;
    test::Temp_Dir dir;
    const std::string marker = dir.file("started");
    std::thread signaller([&] {
        if (eventually([&] { return test::file_exists(marker); })) ::kill(::getpid(), SIGTERM);
    });
    const Process_Result r = run_process({"sh", "-c", "echo started > \"$0\"; exec sleep 600", marker});
    signaller.join();
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.stop, Process_Stop::Cancelled);
    EXPECT_EQ(r.term_signal, SIGKILL);
    EXPECT_EQ(process_stop_text(r), "stopped: the program is ending");

    const Process_Result next = run_process({"true"});
    EXPECT_FALSE(next.started);
    EXPECT_EQ(next.stop, Process_Stop::Cancelled);
    EXPECT_EQ(next.start_error, "stopped: the program is ending");
    EXPECT_FALSE(sleep_unless_ending(std::chrono::minutes(10)));
    clear_termination_request();
    EXPECT_TRUE(sleep_unless_ending(std::chrono::milliseconds(1)));
}

std::atomic<bool> window_close_requested{false};
std::atomic<int> probe_calls{0};
bool close_probe() {
    probe_calls.fetch_add(1);
    return window_close_requested.load();
}

// The window's close request, seen by the probe on the window's thread,
// stops the children of every thread (an export runs several at once).
TEST(RunProcess, TheWindowsCloseRequestStopsTheChildrenOfEveryThread) {
    window_close_requested = false;
    set_wait_probe(close_probe);
    test::Temp_Dir dir;
    const std::vector<std::string> sleeper{"sh", "-c", "echo started > \"$0\"; exec sleep 600"};
    Process_Result other;
    std::thread worker([&] {
        std::vector<std::string> argv = sleeper;
        argv.push_back(dir.file("worker"));
        other = run_process(argv);
    });
    std::thread closer([&] {
        if (eventually([&] { return test::file_exists(dir.file("worker")) && test::file_exists(dir.file("main")); })) {
            window_close_requested = true;
        }
    });
    std::vector<std::string> argv = sleeper;
    argv.push_back(dir.file("main"));
    const Process_Result mine = run_process(argv);
    closer.join();
    worker.join();
    EXPECT_EQ(mine.stop, Process_Stop::Cancelled);
    EXPECT_EQ(other.stop, Process_Stop::Cancelled);
    EXPECT_GT(probe_calls.load(), 0);

    // A child started while the request is pending is stopped too; a short
    // child never makes the probe look.
    EXPECT_EQ(run_process({"sleep", "600"}).stop, Process_Stop::Cancelled);
    const int calls = probe_calls.load();
    EXPECT_TRUE(run_process({"true"}).succeeded());
    EXPECT_EQ(probe_calls.load(), calls);
    window_close_requested = false;
    EXPECT_TRUE(run_process({"sleep", "0.7"}).succeeded());
    set_wait_probe(nullptr);
}

// A child started through the runner dies with the program that started it,
// even when that program is killed outright. This test process adopts the
// orphan, so it can see how the child ended.
TEST(RunProcess, AChildDoesNotOutliveItsKilledParent) {
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    test::Temp_Dir dir;
    const std::string pid_file = dir.file("child.pid");
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        run_process({"sh", "-c", "echo $$ > \"$0.part\"; mv \"$0.part\" \"$0\"; exec sleep 600", pid_file});
        ::_exit(0);
    }
    ASSERT_TRUE(eventually([&] { return test::file_exists(pid_file); }));
    const pid_t child = first_number(test::read_file(pid_file));
    ASSERT_GT(child, 0);
    ::kill(parent, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);

    pid_t reaped = 0;
    EXPECT_TRUE(eventually([&] {
        reaped = ::waitpid(child, &status, WNOHANG);
        return reaped != 0;
    }));
    if (reaped == 0) ::kill(child, SIGKILL);
    EXPECT_EQ(reaped, child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

}  // namespace
}  // namespace inkloom
