#include "shared/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

// Safe to call from several threads at once: nothing here is shared between
// calls, every pipe is made close-on-exec in the same step that creates it
// (so a child started by another thread at that moment never inherits this
// call's pipe ends), and the child does only async-signal-safe work between
// fork and exec.

namespace {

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

}  // namespace

Process_Result run_process(const std::vector<std::string>& argv, const std::optional<std::string>& input,
                           const std::vector<Env_Setting>& env) {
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
    ignore_sigpipe_once();

    Pipe in_pipe, out_pipe, err_pipe, exec_pipe;
    if (!in_pipe.open() || !out_pipe.open() || !err_pipe.open() || !exec_pipe.open()) {
        result.start_error = errno_text(errno);
        close_all(in_pipe, out_pipe, err_pipe, exec_pipe);
        return result;
    }

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    // The child's environment is put together here, before fork: the child
    // may not allocate. Without settings it simply inherits ours.
    std::vector<std::string> env_entries;
    std::vector<char*> envp;
    if (!env.empty()) {
        const auto overridden = [&](std::string_view entry) {
            const std::string_view name = entry.substr(0, entry.find('='));
            return std::any_of(env.begin(), env.end(), [&](const Env_Setting& s) { return s.name == name; });
        };
        for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
            if (!overridden(*e)) env_entries.emplace_back(*e);
        }
        for (const Env_Setting& s : env) env_entries.push_back(s.name + "=" + s.value);
        for (std::string& entry : env_entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Child: wire the pipes to the standard streams, then replace the image.
        ::dup2(in_pipe.read_end, STDIN_FILENO);
        ::dup2(out_pipe.write_end, STDOUT_FILENO);
        ::dup2(err_pipe.write_end, STDERR_FILENO);
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &sa, nullptr);
        if (envp.empty()) {
            ::execvp(args[0], args.data());
        } else {
            ::execvpe(args[0], args.data(), envp.data());
        }
        const int code = errno;
        ssize_t ignored = ::write(exec_pipe.write_end, &code, sizeof code);
        (void)ignored;
        ::_exit(127);
    }
    if (pid < 0) {
        result.start_error = errno_text(errno);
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

    const std::string empty;
    const std::string& feed = input ? *input : empty;
    std::size_t fed = 0;
    if (feed.empty() || exec_failed) close_fd(in_pipe.write_end);
    if (in_pipe.write_end >= 0) ::fcntl(in_pipe.write_end, F_SETFL, O_NONBLOCK);

    char buffer[65536];
    while (out_pipe.read_end >= 0 || err_pipe.read_end >= 0 || in_pipe.write_end >= 0) {
        pollfd fds[3];
        int n = 0;
        int out_i = -1, err_i = -1, in_i = -1;
        if (out_pipe.read_end >= 0) { out_i = n; fds[n++] = {out_pipe.read_end, POLLIN, 0}; }
        if (err_pipe.read_end >= 0) { err_i = n; fds[n++] = {err_pipe.read_end, POLLIN, 0}; }
        if (in_pipe.write_end >= 0) { in_i = n; fds[n++] = {in_pipe.write_end, POLLOUT, 0}; }
        if (::poll(fds, static_cast<nfds_t>(n), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        auto drain = [&](int index, int& fd, std::string& sink) {
            if (index < 0 || fds[index].revents == 0) return;
            const ssize_t r = ::read(fd, buffer, sizeof buffer);
            if (r > 0) sink.append(buffer, static_cast<std::size_t>(r));
            else if (r == 0 || (errno != EINTR && errno != EAGAIN)) close_fd(fd);
        };
        drain(out_i, out_pipe.read_end, result.out);
        drain(err_i, err_pipe.read_end, result.err);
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

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (exec_failed) {
        result.start_error = errno_text(exec_errno);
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
