#include "classic/gui/close_request.h"

#include <SDL2/SDL.h>

#include <atomic>

namespace inkloom::classic {

namespace {

std::atomic<bool> requested{false};
bool watching = false;

// Runs for every event the window layer queues: a quit event is noted and
// dropped, everything else passes on to raylib.
int catch_quit(void*, SDL_Event* event) {
    if (event->type != SDL_QUIT) return 1;
    requested.store(true);
    return 0;
}

}  // namespace

void watch_close_requests() {
    if (watching) return;
    requested.store(false);
    SDL_SetEventFilter(catch_quit, nullptr);
    watching = true;
}

void stop_watching_close_requests() {
    if (!watching) return;
    SDL_SetEventFilter(nullptr, nullptr);
    watching = false;
}

bool take_close_request() { return requested.exchange(false); }

}  // namespace inkloom::classic
