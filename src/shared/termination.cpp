/*
 * A SIGTERM or SIGINT handler records that an end was asked for and which signal came first,
 * writes one byte into a non-blocking pipe so that a poll on termination_fd wakes, and then calls
 * the handler that was installed before it. install_termination_watch saves the earlier handlers
 * and opens the pipe; remove_termination_watch puts them back, drains and closes it.
 * end_by_termination_signal, called after cleanup, raises the first signal again with its default
 * action.
 */
#include "shared/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace inkloom {

namespace {

// Set and cleared on the main thread only (the window's, the console's).
bool installed = false;
std::atomic<bool> requested{false};
// Zero means no signal yet; on_signal stores a signal only over zero, so a SIGINT after a SIGTERM
// leaves SIGTERM.
std::atomic<int> first_signal{0};
// Both ends stay -1 before install and when pipe2 failed, and then only the flag reports a
// request.
int wake_pipe[2] = {-1, -1};
struct sigaction previous_term {};
struct sigaction previous_int {};

// Only async-signal-safe work: an atomic store and a write to a non-blocking pipe.
void note_request() {
    requested.store(true);
    if (wake_pipe[1] >= 0) {
        // The write may change errno under the code the signal interrupted, which may be about to
        // read it.
        const int saved = errno;
        const char byte = 1;
        // When the pipe is full the write fails at once instead of blocking, and the unread bytes
        // already keep it readable.
        [[maybe_unused]] const ssize_t n = ::write(wake_pipe[1], &byte, 1);
        errno = saved;
    }
}

// Only a handler function is called; an earlier SIG_DFL or SIG_IGN is not acted on here.
void call_previous(const struct sigaction& prev, int sig, siginfo_t* info, void* context) {
    if ((prev.sa_flags & SA_SIGINFO) != 0) {
        if (prev.sa_sigaction != nullptr) prev.sa_sigaction(sig, info, context);
    } else if (prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN && prev.sa_handler != nullptr) {
        prev.sa_handler(sig);
    }
}

void on_signal(int sig, siginfo_t* info, void* context) {
    int none = 0;
    first_signal.compare_exchange_strong(none, sig);
    note_request();
    call_previous(sig == SIGTERM ? previous_term : previous_int, sig, info, context);
}

}  // namespace

void install_termination_watch() {
    if (installed) return;
    installed = true;
    if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wake_pipe[0] = -1;
        wake_pipe[1] = -1;
    }
    struct sigaction sa {};
    sa.sa_sigaction = on_signal;
    // SA_RESTART lets calls the signal interrupts resume instead of failing with EINTR.
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, &previous_term);
    ::sigaction(SIGINT, &sa, &previous_int);
}

void remove_termination_watch() {
    if (!installed) return;
    ::sigaction(SIGTERM, &previous_term, nullptr);
    ::sigaction(SIGINT, &previous_int, nullptr);
    // This runs before the close so that the pipe is drained while it is still open.
    clear_termination_request();
    for (int& fd : wake_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    installed = false;
}

bool termination_requested() { return requested.load(); }

int termination_fd() { return wake_pipe[0]; }

int termination_signal() { return first_signal.load(); }

void end_by_termination_signal() {
    const int sig = first_signal.load();
    if (sig == 0) return;
    struct sigaction sa {};
    // The default action is set first, so the raise below ends the process instead of entering
    // on_signal again.
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    ::sigaction(sig, &sa, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
}

void request_termination() { note_request(); }

void clear_termination_request() {
    requested.store(false);
    first_signal.store(0);
    if (wake_pipe[0] >= 0) {
        char buf[64];
        while (::read(wake_pipe[0], buf, sizeof buf) > 0) {
        }
    }
}

}  // namespace inkloom
