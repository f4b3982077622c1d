/*
 * Runs a bounded Python loop as another user, through setpriv, in a child process, and talks to it
 * only through files in a control folder. The loop makes "ready" once it runs, looks for "stop",
 * and writes its swap count into "rounds" as it ends. The two factories only choose the loop's
 * mode and paths. The private constructor makes the control folder, spawns the loop and waits for
 * "ready". stop(), which the destructor also calls, writes "stop", reaps the child (killing it if
 * it lingers) and reads the count.
 */
#include "support/racing_user.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "support/test_support.h"

// Passed to posix_spawn, so setpriv and the loop start with this process's environment.
extern char** environ;

namespace inkloom::test {

namespace {

// The loop, in python3 -I: argv is the control folder, the mode and its
// paths. It notes "ready" once it runs, stops at "stop" in the control
// folder, after ROUNDS swaps or SECONDS seconds, and leaves the count in
// "rounds".
constexpr const char* LOOP = R"(import ctypes, os, sys, time
control, mode = sys.argv[1], sys.argv[2]
ROUNDS, SECONDS = 200000, 120
stop = os.path.join(control, 'stop')
deadline = time.monotonic() + SECONDS
rounds = 0
def going(i):
    return rounds < ROUNDS and (i % 64 or (time.monotonic() < deadline and not os.path.exists(stop)))
open(os.path.join(control, 'ready'), 'w').close()
i = 1
if mode == 'temp':
    folder, baits = sys.argv[3], sys.argv[4:]
    while going(i):
        i += 1
        try:
            names = os.listdir(folder)
        except OSError:
            continue
        for n in names:
            if not (n.startswith('.') and '.tmp-' in n):
                continue
            p = os.path.join(folder, n)
            try:
                if os.path.islink(p):
                    continue
                os.unlink(p)
                os.symlink(baits[rounds % len(baits)], p)
                rounds += 1
            except OSError:
                pass
else:
    folder, link, outside = sys.argv[3], sys.argv[4], sys.argv[5]
    os.symlink(outside, link)
    libc = ctypes.CDLL(None, use_errno=True)
    a, b = os.fsencode(folder), os.fsencode(link)
    while going(i):
        i += 1
        if libc.renameat2(-100, a, -100, b, 2) == 0:
            rounds += 1
with open(os.path.join(control, 'rounds'), 'w') as f:
    f.write(str(rounds))
)";

// Polls done every 5 ms. It gives false only when done is still false after limit has passed, and
// done is checked once more before each deadline check.
bool wait_for(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

std::string make_shared_folder(const std::string& base, const std::string& name) {
    const std::string folder = base + "/" + name;
    // base gets 0755 so the other user can enter it. The chmod after mkdir sets 0777 whatever the
    // umask removed. A folder that already exists fails mkdir, and any failure throws.
    if (::chmod(base.c_str(), 0755) != 0 || ::mkdir(folder.c_str(), 0777) != 0 ||
        ::chown(folder.c_str(), ANOTHER_USER, ANOTHER_USER) != 0 || ::chmod(folder.c_str(), 0777) != 0) {
        throw std::runtime_error("cannot make the shared folder " + folder);
    }
    return folder;
}

Racing_User Racing_User::swapping_temp_files(const std::string& control, const std::string& folder,
                                             const std::vector<std::string>& baits) {
    // The loop uses baits in turn by its round count, so rounds 0, 1 and 2 with two baits use bait
    // 0, 1 and 0.
    std::vector<std::string> args{"temp", folder};
    args.insert(args.end(), baits.begin(), baits.end());
    return Racing_User(control, args);
}

Racing_User Racing_User::exchanging_folder(const std::string& control, const std::string& folder,
                                           const std::string& link, const std::string& outside) {
    return Racing_User(control, {"exchange", folder, link, outside});
}

// The control folder goes to the other user so that the loop, running as that user, can write
// "ready" and "rounds" into it.
Racing_User::Racing_User(const std::string& control, const std::vector<std::string>& args) : control_(control) {
    if (::mkdir(control.c_str(), 0755) != 0 || ::chown(control.c_str(), ANOTHER_USER, ANOTHER_USER) != 0) {
        throw std::runtime_error("cannot make the control folder " + control);
    }
    // Absolute programs: a test's PATH may hold fakes of python3 alone.
    std::vector<std::string> argv{"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                  "/usr/bin/python3", "-I", "-c", LOOP, control};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> c_argv;
    // The pointers point into argv's strings, which outlive the posix_spawn call that reads them.
    for (std::string& word : argv) c_argv.push_back(word.data());
    c_argv.push_back(nullptr);
    // A failed spawn leaves pid_ at -1, so started() is false and stop() does nothing.
    if (::posix_spawn(&pid_, c_argv[0], nullptr, nullptr, c_argv.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    // If "ready" never appears, stop() ends and reaps the child, and started() then reports false.
    if (!wait_for([&] { return file_exists(control_ + "/ready"); }, std::chrono::seconds(30))) stop();
}

// Only one object may stop and reap the child, so the moved-from one gets pid_ -1 and its
// destructor does nothing.
Racing_User::Racing_User(Racing_User&& other) noexcept
    : control_(std::move(other.control_)), pid_(other.pid_), rounds_(other.rounds_) {
    other.pid_ = -1;
}

Racing_User::~Racing_User() { stop(); }

long Racing_User::stop() {
    // Repeated stops, or a loop that never started, return the stored count, which is -1 until a
    // "rounds" file has been read.
    if (pid_ <= 0) return rounds_;
    write_file(control_ + "/stop", "");
    int status = 0;
    // WNOHANG keeps the wait bounded. The loop checks for "stop" only on every 64th pass, so it
    // does not end at once.
    const bool ended = wait_for([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, std::chrono::seconds(10));
    if (!ended) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    // A loop killed before writing "rounds" leaves rounds_ as it was.
    if (file_exists(control_ + "/rounds")) rounds_ = std::stol(read_file(control_ + "/rounds"));
    return rounds_;
}

}  // namespace inkloom::test
