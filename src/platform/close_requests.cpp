#include "platform/close_requests.h"

#include <SDL2/SDL.h>

#include <atomic>

#include "shared/termination.h"

namespace inkloom {

namespace {

std::atomic<bool> close_asked{false};

}  // namespace

int filter_close_request(void*, SDL_Event* event) {
    if (event == nullptr || event->type != SDL_QUIT) return 1;
    // SIGTERM and SIGINT are recorded before the window system turns them
    // into a quit event: such a quit ends the window as it always did.
    if (termination_requested()) return 1;
    close_asked.store(true);
    return 0;
}

void watch_close_requests() {
    static const bool installed = [] {
        SDL_SetEventFilter(filter_close_request, nullptr);
        return true;
    }();
    (void)installed;
}

bool take_close_request() { return close_asked.exchange(false); }

}  // namespace inkloom
