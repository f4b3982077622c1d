#include "shared/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>

#include "shared/errors.h"
#include "shared/termination.h"

namespace inkloom {

// Safe to call from several threads at once: nothing here is shared between
// calls but the cancellation state below, every pipe is made close-on-exec
// in the same step that creates it (so a child started by another thread at
// that moment never inherits this call's pipe ends), and the child makes only
// system calls between its start and exec.

namespace {

// How long a wait runs before it first looks at the window's close request
// (asking pumps the window's events, which short waits need not do), and how
// often it looks after that.
constexpr std::chrono::milliseconds FIRST_PROBE_AFTER{500};
constexpr int PROBE_INTERVAL_MS = 100;

std::atomic<Wait_Probe> installed_probe{nullptr};
std::atomic<pid_t> probe_thread{0};
// Raised each time the probe reported a close request; a wait that sees it
// change stops its child, whichever thread it runs on.
std::atomic<unsigned> close_generation{0};

// The stop flag of the work this thread does (set_thread_stop_flag).
thread_local const std::atomic<bool>* thread_stop = nullptr;

pid_t this_thread_id() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// Whether a wait that began at `generation` should end because the program
// is ending. On the probe's own thread the probe is asked as well, once the
// wait has run for a while.
class Ending_Watch {
public:
    Ending_Watch()
        : generation_(close_generation.load()),
          stop_(thread_stop),
          on_probe_thread_(probe_thread.load() == this_thread_id()),
          next_probe_(std::chrono::steady_clock::now() + FIRST_PROBE_AFTER) {}

    bool ending() {
        if (termination_requested()) return true;
        if (stop_ != nullptr && stop_->load()) return true;
        if (close_generation.load() != generation_) return true;
        if (on_probe_thread_ && std::chrono::steady_clock::now() >= next_probe_) {
            next_probe_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(PROBE_INTERVAL_MS);
            const Wait_Probe probe = installed_probe.load();
            if (probe != nullptr && probe()) {
                close_generation.fetch_add(1);
                return true;
            }
        }
        return false;
    }

    // The longest a poll may block before ending() must be asked again: a
    // close request or stop_running_children may come from any thread at
    // any time, and only the termination descriptor wakes a poll by itself.
    static int check_interval_ms() { return PROBE_INTERVAL_MS; }

private:
    unsigned generation_;
    const std::atomic<bool>* stop_;
    bool on_probe_thread_;
    std::chrono::steady_clock::time_point next_probe_;
};

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

struct Pipe {
    int read_end = -1;
    int write_end = -1;
    bool open() {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read_end = fds[0];
        write_end = fds[1];
        return true;
    }
    void close_both() {
        close_fd(read_end);
        close_fd(write_end);
    }
};

void close_all(Pipe& a, Pipe& b, Pipe& c, Pipe& d) {
    for (Pipe* p : {&a, &b, &c, &d}) p->close_both();
}

// Moves a descriptor that took the number of a standard stream (the program
// was started with that stream closed, "inkloom gui 0<&-") above them,
// close-on-exec still: the child's dup2 onto that same number would change
// nothing and leave it close-on-exec, and wiring one stream could overwrite
// another one's pipe end before that is wired. False when it cannot move.
bool lift_above_standard_streams(int& fd) {
    if (fd < 0 || fd > STDERR_FILENO) return true;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved < 0) return false;
    ::close(fd);
    fd = moved;
    return true;
}

bool lift_above_standard_streams(Pipe& a, Pipe& b, Pipe& c, Pipe& d) {
    for (Pipe* p : {&a, &b, &c, &d}) {
        if (!lift_above_standard_streams(p->read_end) || !lift_above_standard_streams(p->write_end)) return false;
    }
    return true;
}

// Writes on a pipe whose reader went away must not kill this process.
void ignore_sigpipe_once() {
    static const bool done = [] {
        struct sigaction sa {};
        sa.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &sa, nullptr);
        return true;
    }();
    (void)done;
}

// What the child needs between its start and exec, all made before it
// starts: it shares the program's memory until then and may not allocate.
struct Child_Start {
    pid_t parent = 0;
    int input = -1;           // its standard input
    int output = -1;          // its standard output
    int error = -1;           // its standard error
    int exec_report = -1;     // where a failed exec's errno goes
    const char* folder = nullptr;  // the folder it runs in; null: ours
    char* const* argv = nullptr;
    char* const* envp = nullptr;   // null: our environment
    sigset_t mask{};          // the signal mask to run the program with
};

// The child: dies with this program (the check after the request covers a
// parent that died before it was made), leads a process group of its own
// (so that stopping it stops what it started), wires the pipes to the
// standard streams, takes every signal back to its default (SIGPIPE too,
// which this program ignores) before it unblocks them, then replaces its
// image. Only system calls: it runs on the starting thread's stack.
[[noreturn]] void become_child(const Child_Start& start) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != start.parent) ::_exit(127);
    ::setpgid(0, 0);
    // A descriptor already at its stream's number (the caller's own
    // standard input handed on) is kept open across the exec.
    const auto wire = [](int from, int to) {
        if (from == to) {
            ::fcntl(to, F_SETFD, 0);
        } else {
            ::dup2(from, to);
        }
    };
    wire(start.input, STDIN_FILENO);
    wire(start.output, STDOUT_FILENO);
    wire(start.error, STDERR_FILENO);
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) {
        struct sigaction current {};
        if (::sigaction(sig, nullptr, &current) != 0) continue;
        const bool handled = (current.sa_flags & SA_SIGINFO) != 0 ||
                             (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
        if (handled || sig == SIGPIPE) ::sigaction(sig, &default_action, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &start.mask, nullptr);
    int code = 0;
    if (start.folder != nullptr && ::chdir(start.folder) != 0) {
        code = -errno;  // negative: the folder, not the program
    } else {
        if (start.envp == nullptr) {
            ::execvp(start.argv[0], start.argv);
        } else {
            ::execvpe(start.argv[0], start.argv, start.envp);
        }
        code = errno;
    }
    [[maybe_unused]] const ssize_t ignored = ::write(start.exec_report, &code, sizeof code);
    ::_exit(127);
}

// Starts the child (become_child) in a function of its own: the child runs
// on this stack until it execs, and the caller, with its many objects, holds
// no call that returns twice.
[[gnu::noinline]] pid_t start_child(const Child_Start& start) {
    const pid_t pid = ::vfork();
    if (pid == 0) become_child(start);
    return pid;
}

bool write_all(int fd, const char* data, std::size_t size, std::string& error) {
    while (size > 0) {
        const ssize_t w = ::write(fd, data, size);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            error = errno_text(w < 0 ? errno : EIO);
            return false;
        }
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

using Clock = std::chrono::steady_clock;

// Milliseconds a poll may block: until the deadline (if any), at most the
// check interval (if any); -1 for no bound.
int poll_timeout(const std::optional<Clock::time_point>& end, int interval_ms) {
    int timeout = interval_ms;
    if (end) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*end - Clock::now()).count();
        const int bounded = static_cast<int>(std::clamp<long long>(left + 1, 0, 60'000));
        timeout = timeout < 0 ? bounded : std::min(timeout, bounded);
    }
    return timeout;
}

bool passed(const std::optional<Clock::time_point>& end) { return end && Clock::now() >= *end; }

// The child and everything in its process group.
void kill_group(pid_t pid) {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
}

// Waits for the child's exit status; the child may outlive its pipes, so
// the wait still ends the group on a deadline or when the program is ending.
int reap(pid_t pid, Ending_Watch& watch, const std::optional<Clock::time_point>& end, Process_Stop& stop) {
    int status = 0;
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    while (true) {
        const pid_t done = ::waitpid(pid, &status, pidfd >= 0 && stop == Process_Stop::None ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (done < 0 || pidfd < 0) continue;
        pollfd fds[2] = {{pidfd, POLLIN, 0}, {termination_fd(), POLLIN, 0}};
        ::poll(fds, termination_fd() >= 0 ? 2 : 1, poll_timeout(end, Ending_Watch::check_interval_ms()));
        if (fds[0].revents != 0) continue;
        if (passed(end)) stop = Process_Stop::Deadline;
        else if (watch.ending()) stop = Process_Stop::Cancelled;
        if (stop != Process_Stop::None) kill_group(pid);
    }
    if (pidfd >= 0) ::close(pidfd);
    return status;
}

}  // namespace

void set_wait_probe(Wait_Probe probe) {
    probe_thread.store(probe != nullptr ? this_thread_id() : 0);
    installed_probe.store(probe);
}

void stop_running_children() { close_generation.fetch_add(1); }

void set_thread_stop_flag(const std::atomic<bool>* flag) { thread_stop = flag; }

const std::atomic<bool>* thread_stop_flag() { return thread_stop; }

bool work_is_ending() { return termination_requested() || (thread_stop != nullptr && thread_stop->load()); }

std::string process_stop_text(const Process_Result& result) {
    switch (result.stop) {
        case Process_Stop::None: return "";
        case Process_Stop::Output_Limit: return "stopped: its output passed the size limit";
        case Process_Stop::Deadline: return "stopped: it passed its time limit";
        case Process_Stop::Cancelled: return "stopped: the program is ending";
        case Process_Stop::Output_Failed: return "stopped: its output could not be written: " + result.output_error;
    }
    return "";
}

bool sleep_unless_ending(std::chrono::milliseconds ms) {
    Ending_Watch watch;
    const Clock::time_point end = Clock::now() + ms;
    while (true) {
        if (watch.ending()) return false;
        if (Clock::now() >= end) return true;
        pollfd p{termination_fd(), POLLIN, 0};
        ::poll(&p, termination_fd() >= 0 ? 1 : 0, poll_timeout(end, Ending_Watch::check_interval_ms()));
    }
}

Process_Result run_process(const std::vector<std::string>& argv, const std::optional<std::string>& input,
                           const std::vector<Env_Setting>& env) {
    Process_Options options;
    options.input = input;
    options.env = env;
    return run_process(argv, options);
}

Process_Result run_process(const std::vector<std::string>& argv, const Process_Options& options) {
    Process_Result result;
    if (argv.empty() || argv[0].empty()) {
        result.start_error = "no program given";
        return result;
    }
    // The argument vector is handed over as C strings: a NUL byte inside an
    // argument would cut it there and name something else than was meant.
    if (std::any_of(argv.begin(), argv.end(), [](const std::string& a) { return a.find('\0') != std::string::npos; })) {
        result.start_error = "an argument holds a NUL byte";
        return result;
    }
    Ending_Watch watch;
    if (watch.ending()) {
        result.stop = Process_Stop::Cancelled;
        result.start_error = process_stop_text(result);
        return result;
    }
    ignore_sigpipe_once();

    // With the caller's descriptor as standard input, there is no input pipe.
    const bool own_input = options.input_fd < 0;
    Pipe in_pipe, out_pipe, err_pipe, exec_pipe;
    if ((own_input && !in_pipe.open()) || !out_pipe.open() || !err_pipe.open() || !exec_pipe.open() ||
        !lift_above_standard_streams(in_pipe, out_pipe, err_pipe, exec_pipe)) {
        result.start_error = errno_text(errno);
        close_all(in_pipe, out_pipe, err_pipe, exec_pipe);
        return result;
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child's environment is put together here, before it starts: the
    // child may not allocate. Without settings it simply inherits ours.
    std::vector<std::string> env_entries;
    std::vector<char*> envp;
    if (!options.env.empty() || options.without_python_settings) {
        const auto overridden = [&](std::string_view entry) {
            const std::string_view name = entry.substr(0, entry.find('='));
            if (options.without_python_settings && name.starts_with("PYTHON")) return true;
            return std::any_of(options.env.begin(), options.env.end(),
                               [&](const Env_Setting& s) { return s.name == name; });
        };
        for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
            if (!overridden(*e)) env_entries.emplace_back(*e);
        }
        for (const Env_Setting& s : options.env) env_entries.push_back(s.name + "=" + s.value);
        for (std::string& entry : env_entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    Child_Start start;
    start.parent = ::getpid();
    start.input = own_input ? in_pipe.read_end : options.input_fd;
    start.output = out_pipe.write_end;
    start.error = err_pipe.write_end;
    start.exec_report = exec_pipe.write_end;
    start.folder = options.working_folder.empty() ? nullptr : options.working_folder.c_str();
    start.argv = args.data();
    start.envp = envp.empty() ? nullptr : envp.data();
    // The child shares this process's memory until it execs (no copy of
    // the page tables, no copy-on-write faults in the threads that go on
    // running here). Every signal is blocked on this thread meanwhile, so
    // that no handler of this program runs in the child and writes into
    // memory it shares with the program.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &start.mask);
    const pid_t pid = start_child(start);
    const int spawn_errno = errno;
    ::pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
    if (pid < 0) {
        result.start_error = errno_text(spawn_errno);
        close_all(in_pipe, out_pipe, err_pipe, exec_pipe);
        return result;
    }

    close_fd(in_pipe.read_end);
    close_fd(out_pipe.write_end);
    close_fd(err_pipe.write_end);
    close_fd(exec_pipe.write_end);

    // The exec pipe closes on a successful exec; otherwise it carries errno.
    int exec_errno = 0;
    ssize_t got;
    do {
        got = ::read(exec_pipe.read_end, &exec_errno, sizeof exec_errno);
    } while (got < 0 && errno == EINTR);
    close_fd(exec_pipe.read_end);
    const bool exec_failed = got == static_cast<ssize_t>(sizeof exec_errno);

    const std::optional<Clock::time_point> end =
        options.deadline.count() > 0 ? std::optional<Clock::time_point>(Clock::now() + options.deadline) : std::nullopt;
    const std::string empty;
    const std::string& feed = options.input && own_input ? *options.input : empty;
    std::size_t fed = 0;
    if (feed.empty() || exec_failed) close_fd(in_pipe.write_end);
    if (in_pipe.write_end >= 0) ::fcntl(in_pipe.write_end, F_SETFL, O_NONBLOCK);

    const auto stop_child = [&](Process_Stop why) {
        result.stop = why;
        kill_group(pid);
        close_fd(in_pipe.write_end);
        close_fd(out_pipe.read_end);
        close_fd(err_pipe.read_end);
    };

    // Standard output: kept in memory or written to the caller's descriptor,
    // up to the limit.
    const auto take_output = [&](const char* data, std::size_t size) {
        const std::size_t limit = options.max_output_bytes;
        const bool over = limit > 0 && result.output_bytes + size > limit;
        if (over) size = limit - result.output_bytes;
        result.output_bytes += size;
        if (options.output_fd >= 0) {
            if (!write_all(options.output_fd, data, size, result.output_error)) {
                stop_child(Process_Stop::Output_Failed);
                return;
            }
        } else {
            result.out.append(data, size);
        }
        if (over) stop_child(Process_Stop::Output_Limit);
    };
    const auto take_error = [&](const char* data, std::size_t size) {
        const std::size_t limit = options.max_error_bytes;
        if (limit > 0) size = std::min(size, limit - std::min(limit, result.err.size()));
        result.err.append(data, size);
    };

    char buffer[65536];
    while (out_pipe.read_end >= 0 || err_pipe.read_end >= 0 || in_pipe.write_end >= 0) {
        pollfd fds[4];
        nfds_t n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_pipe.read_end >= 0) { out_i = static_cast<int>(n); fds[n++] = {out_pipe.read_end, POLLIN, 0}; }
        if (err_pipe.read_end >= 0) { err_i = static_cast<int>(n); fds[n++] = {err_pipe.read_end, POLLIN, 0}; }
        if (in_pipe.write_end >= 0) { in_i = static_cast<int>(n); fds[n++] = {in_pipe.write_end, POLLOUT, 0}; }
        if (termination_fd() >= 0) fds[n++] = {termination_fd(), POLLIN, 0};
        const int ready = ::poll(fds, n, poll_timeout(end, Ending_Watch::check_interval_ms()));
        if (ready < 0 && errno != EINTR) break;
        if (passed(end)) {
            stop_child(Process_Stop::Deadline);
            break;
        }
        if (watch.ending()) {
            stop_child(Process_Stop::Cancelled);
            break;
        }
        if (ready <= 0) continue;
        if (out_i >= 0 && fds[out_i].revents != 0) {
            const ssize_t r = ::read(out_pipe.read_end, buffer, sizeof buffer);
            if (r > 0) take_output(buffer, static_cast<std::size_t>(r));
            else if (r == 0 || (errno != EINTR && errno != EAGAIN)) close_fd(out_pipe.read_end);
            if (result.stop != Process_Stop::None) break;
        }
        if (err_i >= 0 && fds[err_i].revents != 0) {
            const ssize_t r = ::read(err_pipe.read_end, buffer, sizeof buffer);
            if (r > 0) take_error(buffer, static_cast<std::size_t>(r));
            else if (r == 0 || (errno != EINTR && errno != EAGAIN)) close_fd(err_pipe.read_end);
        }
        if (in_i >= 0 && fds[in_i].revents != 0) {
            const ssize_t w = ::write(in_pipe.write_end, feed.data() + fed, feed.size() - fed);
            if (w > 0) fed += static_cast<std::size_t>(w);
            else if (w < 0 && errno != EINTR && errno != EAGAIN) fed = feed.size();  // reader gone
            if (fed >= feed.size()) close_fd(in_pipe.write_end);
        }
    }
    close_fd(in_pipe.write_end);
    close_fd(out_pipe.read_end);
    close_fd(err_pipe.read_end);

    const int status = reap(pid, watch, end, result.stop);
    if (exec_failed) {
        result.start_error = exec_errno < 0 ? "cannot enter " + options.working_folder + ": " + errno_text(-exec_errno)
                                            : errno_text(exec_errno);
        return result;
    }
    result.started = true;
    if (WIFEXITED(status)) {
        result.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.term_signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace inkloom
