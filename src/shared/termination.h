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

// The watched signal that arrived first (SIGTERM or SIGINT); 0 when none
// did (also after a request_termination call alone).
int termination_signal();

// Ends the process by the signal that termination_signal names, with that
// signal's default action, so that its parent sees the usual status for it
// (a shell reports 128 + the signal's number). Returns when no signal
// arrived. For a caller that has cleaned up after the request.
void end_by_termination_signal();

// Records a request as the signal handler does (tests, and a caller that
// ends the session for its own reason).
void request_termination();

// Forgets a recorded request (tests only: the watch stays installed).
void clear_termination_request();

// Puts back the handlers the watch found when it was installed, closes its
// descriptor and forgets any request, so that the next
// install_termination_watch installs it anew (tests only: each test takes
// away the watch it installed).
void remove_termination_watch();

}  // namespace inkloom
