#pragma once
// The desktop window itself: opened borderless over the whole monitor it is
// on, at 60 frames per second, and closed again at the end of the session.

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/errors.h"

namespace inkloom {

inline constexpr std::int32_t WINDOW_OPEN_WIDTH = 1240;
inline constexpr std::int32_t WINDOW_OPEN_HEIGHT = 820;
inline constexpr std::string_view WINDOW_TITLE = "inkloom gui";

// Why no window can be shown from these environment values (DISPLAY,
// WAYLAND_DISPLAY; nullptr for unset), or the empty text when a display is named.
std::string_view missing_display_reason(const char* display, const char* wayland_display);
// Why a window opened by this video driver would be seen by nobody ("offscreen",
// "dummy"), or the empty text for a real driver.
std::string unseen_driver_reason(std::string_view video_driver);

// Opens the window; an error (Config) when there is no display to show it on
// or the window system refuses it. Escape does not close the window: the
// frame decides what Escape does. Minimised, the window keeps running its
// frames (the frame pace keeps them at the idle rate).
App_Error open_desktop_window();
void close_desktop_window();

// Ends the drawing of the frame `frame` (raylib's EndDrawing): what is drawn
// goes to the GPU, the events the window system holds are read (they were
// made while the picture before this one was on screen), the picture is
// swapped in, and the events read from then on were made while it showed
// (read_events_before_swap).
void end_frame_drawing(std::uint64_t frame);

}  // namespace inkloom
