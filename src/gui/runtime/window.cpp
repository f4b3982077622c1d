#include "gui/runtime/window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/runtime/raylib_log.h"
#include "platform/input_events.h"
#include "raylib.h"
#include "rlgl.h"
#include "shared/process.h"
#include "shared/termination.h"

namespace inkloom {

namespace {

constexpr int TARGET_FPS = 60;

bool empty_env(const char* value) { return value == nullptr || *value == '\0'; }

// Whether the window system asked the window to close (also what SDL makes
// of a SIGTERM). The event is looked at, not taken: the frame loop still
// sees it. Waits on child programs ask this while the window is open.
bool window_close_pending() {
    SDL_PumpEvents();
    return SDL_HasEvent(SDL_QUIT) == SDL_TRUE;
}

App_Error window_error(std::string_view reason) {
    return config_error("cannot open the desktop window: " + std::string(reason));
}

}  // namespace

std::string_view missing_display_reason(const char* display, const char* wayland_display) {
    if (empty_env(display) && empty_env(wayland_display)) return "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
    return {};
}

std::string unseen_driver_reason(std::string_view video_driver) {
    if (video_driver != "offscreen" && video_driver != "dummy") return {};
    return "no display could be reached (SDL's \"" + std::string(video_driver) + "\" video driver shows no window)";
}

App_Error open_desktop_window() {
    // Without a display SDL falls back to a driver that draws nowhere; a
    // window nobody can see is a failure, not a session.
    const std::string_view no_display = missing_display_reason(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!no_display.empty()) return window_error(no_display);

    install_raylib_log(std::getenv(RAYLIB_LOG_VARIABLE), stderr);
    SetConfigFlags(FLAG_WINDOW_RESIZABLE | FLAG_WINDOW_UNDECORATED);
    InitWindow(WINDOW_OPEN_WIDTH, WINDOW_OPEN_HEIGHT, std::string(WINDOW_TITLE).c_str());
    if (!IsWindowReady()) return window_error("the window system refused the window");
    // Minimised, raylib would wait for an event without a time limit and
    // the frames (jobs, autosave, a request to end) would stop until the
    // window is shown again; the frame pace does the idle waiting instead,
    // at most a quarter second at a time.
    SetWindowState(FLAG_WINDOW_ALWAYS_RUN);
    // After the window system has put its own SIGTERM handler in place: the
    // watch chains to it, so the quit event still comes, and a wait on a
    // child program can end at once.
    install_termination_watch();
    set_wait_probe(window_close_pending);
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string unseen = unseen_driver_reason(driver == nullptr ? "" : driver);
    if (!unseen.empty()) {
        close_desktop_window();
        return window_error(unseen);
    }

    const int monitor = GetCurrentMonitor();
    const Vector2 origin = GetMonitorPosition(monitor);
    SetWindowPosition(static_cast<int>(origin.x), static_cast<int>(origin.y));
    SetWindowSize(GetMonitorWidth(monitor), GetMonitorHeight(monitor));
    SetWindowState(FLAG_BORDERLESS_WINDOWED_MODE);
    SetTargetFPS(TARGET_FPS);
    SetExitKey(KEY_NULL);
    return ok();
}

void end_frame_drawing(std::uint64_t frame) {
    rlDrawRenderBatchActive();
    read_events_before_swap(frame);
    EndDrawing();
}

void close_desktop_window() {
    set_wait_probe(nullptr);
    CloseWindow();
}

}  // namespace inkloom
