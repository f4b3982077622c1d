#pragma once
// Places and colours of inkloom-classic's window that its real-window tests
// steer by, as the shell words ("x y") the session helpers take.

#include <cstddef>
#include <string>

#include "classic/gui/controls.h"

namespace inkloom::test {

inline const std::string CLASSIC_ACCENT = "srgb(99,102,241)";
inline const std::string CLASSIC_NAV_MARKER = "srgb(180,182,255)";
// A pipeline step's marker in the header once the step is done.
inline const std::string CLASSIC_STEP_DONE = "srgb(52,211,153)";

inline std::string xy(float x, float y) {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}
// A point of a control's own fill, left of its label, where its hover look shows.
inline std::string fill_of(const Rectangle& r) { return xy(r.x + 5, r.y + r.height / 2); }
// The active screen's marker bar on its navigation item.
inline std::string nav_marker(const classic::Classic_Controls& c, int screen) {
    return xy(c.nav[static_cast<std::size_t>(screen)].x + 3, c.nav[static_cast<std::size_t>(screen)].y + 16);
}
// The header's marker of pipeline step 0 to 3 (script, panels, layout, export).
inline std::string step_marker(int step) { return std::to_string(454 + 140 * step) + " 36"; }
// A place inside an active choice (format) right of its label.
inline std::string choice_inside(const Rectangle& r) { return xy(r.x + r.width - 8, r.y + r.height / 2); }

// KEYS held until the field at `r` shows selected (its own darker fill).
inline std::string select_field(const std::string& keys, const Rectangle& r) {
    return "hold_until " + keys + " \"screen_colour_is " + xy(r.x + 4, r.y + r.height / 2) +
           " 'srgb(20,20,30)'\" 'the field selected'\n";
}

// The button clicked until the header shows its step done (its job ended),
// then the screen opened by its navigation item (where the end did not
// open it already).
inline std::string click_step_then_open(const classic::Classic_Controls& c, const Rectangle& btn, int step,
                                        int screen) {
    return "click_until " + fill_of(btn) + " " + step_marker(step) + " '" + CLASSIC_STEP_DONE + "'\n" +
           "screen_colour_is " + nav_marker(c, screen) + " '" + CLASSIC_NAV_MARKER + "' || click_until " +
           fill_of(c.nav[static_cast<std::size_t>(screen)]) + " " + nav_marker(c, screen) + " '" +
           CLASSIC_NAV_MARKER + "'\n";
}

// The shell procedure scroll_until X Y COLOUR: wheel notches down over the
// main column, each until the column moved, until COLOUR shows at (X, Y).
inline const std::string CLASSIC_SCROLL_UNTIL = R"sh(
scroll_until() {
  xdotool mousemove 500 300
  while ! screen_colour_is $1 $2 "$3"; do
    column=$(region_mark 300 100 600 400)
    xdotool click 5
    wait_until "screen_colour_is $1 $2 '$3' || [ \"\$(region_mark 300 100 600 400)\" != '$column' ]" \
      "scrolling to $3 at $1,$2"
  done
}
)sh";

// The session's first lines: the program started, its Story screen shown,
// and the pointer moved onto the Script item until it shows its hover look.
// Until the window reads a first pointer move it places the pointer at the
// middle of the size it opened with, where a control may look hovered.
inline std::string classic_session_start(const classic::Classic_Controls& c) {
    return "start_window \"$1\" gui\n"
           "wait_colour " + nav_marker(c, 0) + " '" + CLASSIC_NAV_MARKER + "'\n"
           "hover_at " + fill_of(c.nav[1]) + "\n";
}

}  // namespace inkloom::test
