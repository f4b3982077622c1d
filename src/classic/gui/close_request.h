#pragma once
// The window system's request to close the window (its close button, Alt+F4,
// and the quit event the window layer makes of SIGTERM), caught before raylib
// sees it. raylib keeps such a request for good, so a window that asks first
// and then stays open could never be closed again; here each request is
// taken once, and the next one comes as a new request.

namespace inkloom::classic {

// Starts catching the requests of the open window; calling it again does nothing.
void watch_close_requests();
// Stops catching them (before the window closes).
void stop_watching_close_requests();
// True once for each request that arrived since the last call.
bool take_close_request();

}  // namespace inkloom::classic
