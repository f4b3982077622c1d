#pragma once
// A desktop program's window on a fresh X server (Xvfb) of a given screen
// size: the program runs "gui" in a folder of its own, the session waits
// until about a second of frames has been drawn (at most 60 s: on a busy
// machine software rendering shares the processors with other tests),
// takes a screenshot of the whole screen and ends the program with SIGTERM.
// The folder then holds out.txt, err.txt, shot.png and status.txt (the
// program's exit status).

#include <string>
#include <string_view>

#include "shared/process.h"

namespace inkloom::test {

// Starts the program in the background and waits for its frames; the shell
// variable pid holds its process id. Further shell lines can follow.
inline constexpr std::string_view START_WINDOW_AND_WAIT_FOR_FRAMES =
    "\"$1\" gui > out.txt 2> err.txt &\n"
    "pid=$!\n"
    "i=0\n"
    "while [ $i -lt 600 ] && [ \"$(grep -c '^LAYOUT: ' err.txt)\" -lt 60 ]; do sleep 0.1; i=$((i+1)); done\n";

// Shell procedures for driving a window with real X events and waiting for
// what it draws (never for a fixed time alone): every wait gives up after
// about a minute and notes what it missed in timeouts.txt.
//   shot FILE                  screenshot of the whole screen
//   colour_at FILE X Y         one pixel of a screenshot, as "srgb(r,g,b)"
//   wait_colour X Y COLOUR     until the screen shows COLOUR at (X, Y)
//   wait_file FILE             until FILE exists and is not empty
//   click_at X Y               left button held across a few frames at (X, Y)
//   hold_keys KEYS             xdotool key names (ctrl+s, slash) held across frames
//   click_until X Y PX PY COLOUR   click_at, again (up to 3 times) until COLOUR shows at (PX, PY)
//   retry_for_file FILE CMD...     CMD, again (up to 3 times, 20 s apart) until FILE is written
inline constexpr std::string_view WINDOW_DRIVING_PROCEDURES =
    "shot() { import -window root \"$1\"; }\n"
    "colour_at() { convert \"$1\" -format \"%[pixel:p{$2,$3}]\" info:; }\n"
    "seen_colour() { import -window root wait.png && [ \"$(colour_at wait.png $1 $2)\" = \"$3\" ]; }\n"
    "poll_colour() {\n"
    "  n=0\n"
    "  while [ $n -lt $4 ]; do seen_colour $1 $2 \"$3\" && return 0; sleep 0.2; n=$((n+1)); done\n"
    "  return 1\n"
    "}\n"
    "wait_colour() { poll_colour $1 $2 \"$3\" 250 || { echo \"no $3 at $1,$2\" >> timeouts.txt; return 1; }; }\n"
    "wait_file() {\n"
    "  n=0\n"
    "  while [ $n -lt 600 ] && [ ! -s \"$1\" ]; do sleep 0.1; n=$((n+1)); done\n"
    "  [ -s \"$1\" ] || echo \"no file $1\" >> timeouts.txt\n"
    "}\n"
    "click_at() { xdotool mousemove $1 $2; sleep 0.15; xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; }\n"
    "hold_keys() { xdotool keydown \"$1\"; sleep 0.3; xdotool keyup \"$1\"; }\n"
    "click_until() {\n"
    "  for try in 1 2 3; do click_at $1 $2; poll_colour $3 $4 \"$5\" 80 && return 0; done\n"
    "  echo \"click at $1,$2 never showed $5 at $3,$4\" >> timeouts.txt; return 1\n"
    "}\n"
    "retry_for_file() {\n"
    "  f=$1; shift\n"
    "  for try in 1 2 3; do\n"
    "    \"$@\"\n"
    "    n=0\n"
    "    while [ $n -lt 200 ] && [ ! -s \"$f\" ]; do sleep 0.1; n=$((n+1)); done\n"
    "    [ -s \"$f\" ] && return 0\n"
    "  done\n"
    "  echo \"no file $f\" >> timeouts.txt; return 1\n"
    "}\n";

// The whole session, from start to SIGTERM.
std::string window_screenshot_session();

// Runs `script` (with the program as $1) under xvfb-run in `dir`, offline.
Process_Result run_under_xvfb(const std::string& script, const std::string& program, const std::string& dir,
                              int screen_w = 1280, int screen_h = 800);

// The colour of one pixel of an image, as ImageMagick writes it ("srgb(14,14,22)").
std::string pixel(const std::string& image, int x, int y);

}  // namespace inkloom::test
