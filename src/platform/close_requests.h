#pragma once
// The window manager's close request (a close button, Alt+F4) and a request
// to end the program (SIGTERM, SIGINT) reach the window system as the same
// quit event, and once raylib has seen one its window is closed for good.
// While the watch is on, the user's close request is kept from raylib and
// remembered, so that the frame can ask about unsaved work first; a quit
// that comes with a termination request passes on and ends the window.

#include <SDL2/SDL_events.h>

namespace inkloom {

// Starts the watch (the window is open); calling it again does nothing.
void watch_close_requests();

// Whether the user asked to close the window since the last call.
bool take_close_request();

// The window system's event filter of the watch: 0 (the event is dropped)
// for a quit that is the user's close request, 1 for every other event.
int filter_close_request(void* user, SDL_Event* event);

}  // namespace inkloom
