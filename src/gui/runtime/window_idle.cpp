#include "gui/runtime/window_idle.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <cmath>

#include "raylib.h"
#include "shared/termination.h"

namespace inkloom {

namespace {

std::atomic<std::uint64_t> input_events{0};

bool is_input_event(Uint32 type) {
    switch (type) {
        case SDL_QUIT:
        case SDL_WINDOWEVENT:  // shown, exposed, resized, focus, pointer in or out
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTEDITING:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_DROPFILE:
        case SDL_DROPTEXT: return true;
        default: return false;
    }
}

// Runs for every event the window system queues (after the close-request
// filter), whoever pumps the events.
int SDLCALL count_input(void*, SDL_Event* event) {
    if (is_input_event(event->type)) input_events.fetch_add(1, std::memory_order_relaxed);
    return 1;
}

// Once per window: the window system forgets its watches when it shuts down.
void watch_input(Paced_Frames& pace) {
    if (pace.watching) return;
    SDL_DelEventWatch(count_input, nullptr);
    SDL_AddEventWatch(count_input, nullptr);
    pace.watching = true;
    pace.input_seen = window_input_count();
}

// raylib's own event waiting (EnableEventWaiting) waits without a time
// limit, so the window waits here instead: until the window system queues an
// event or the time is up. The events stay queued for raylib's poll. The
// seconds waited.
double wait_for_input(double seconds) {
    const double start = GetTime();
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(seconds * 1000.0)));
    return GetTime() - start;
}

}  // namespace

std::uint64_t window_input_count() { return input_events.load(std::memory_order_relaxed); }

Frame_Input next_frame_input(Paced_Frames& pace) {
    watch_input(pace);
    // A request to end the program never waits.
    const bool waits = pace.wait_s > 0.0 && !termination_requested();
    const double waited = waits ? wait_for_input(pace.wait_s) : 0.0;
    // Drawing ends with raylib's input poll; after a wait, or after a frame
    // that was not drawn, the poll is made here. Without an event since the
    // last poll it changes nothing: no press of the last snapshot is lost.
    if (waits || !pace.polled) PollInputEvents();
    pace.polled = true;
    pace.quiet_wake = waits && window_input_count() == pace.input_seen;
    Frame_Input in = read_frame_input();
    in.dt = frame_seconds(pace.clock, GetTime(), waited, in.dt);
    return in;
}

bool draw_this_frame(Paced_Frames& pace, const Frame_Pace_Facts& facts) {
    const bool draw = frame_needs_drawing(pace.pacer, facts, pace.quiet_wake);
    if (draw) note_frame_drawn(pace.pacer, facts.now);
    pace.polled = draw;
    return draw;
}

void end_paced_frame(Paced_Frames& pace, Frame_Pace_Facts facts) {
    const std::uint64_t seen = window_input_count();
    facts.input_arrived = seen != pace.input_seen;
    pace.input_seen = seen;
    facts.minimised = IsWindowMinimized() || IsWindowHidden();
    pace.wait_s = frame_wait_seconds(pace.pacer, facts);
}

}  // namespace inkloom
