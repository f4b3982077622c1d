#pragma once
// Remembers that the process was asked to end (SIGTERM or SIGINT) while a
// window runs, so that a wait on a child program can stop at once and the
// window can tell such a request from the user's own close request (which
// may ask first). The handler keeps whatever handler was installed before it
// (the window system's turns the signal into a quit event) and calls it too.

namespace inkloom {

// Installs the watch on SIGTERM and SIGINT; calling it again does nothing.
void install_termination_watch();

// True once a watched signal arrived (or request_termination was called).
bool termination_requested();

// A descriptor that becomes readable once a request arrived (for poll);
// -1 before the watch is installed.
int termination_fd();

// Records a request as the signal handler does (tests, and a caller that
// ends the session for its own reason).
void request_termination();

// Forgets a recorded request (tests only: the watch stays installed).
void clear_termination_request();

}  // namespace inkloom
