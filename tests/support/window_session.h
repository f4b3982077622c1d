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
#include "support/test_support.h"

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
// The same with the folder and environment changes of `how`.
Process_Result run_under_xvfb(const std::string& script, const std::string& program, const Program_Run& how,
                              int screen_w = 1280, int screen_h = 800);

// The colour of one pixel of an image, as ImageMagick writes it ("srgb(14,14,22)").
std::string pixel(const std::string& image, int x, int y);

// Shell functions that drive the started window with real X input events
// (xdotool), reading where its elements are from the element box record the
// program writes to boxes.txt (its INKLOOM_ELEMENT_BOXES). Every wait is for
// the program's reaction (frames drawn, the record, files), never a fixed
// time; a wait that runs out (60 s) notes "stuck: <what>" in walk.txt, ends the
// program (its status in status.txt) and leaves the script with status 1.
//   wait_frames N        N more frames drawn
//   box ID [I]           the record's line of element (ID, I)
//   wait_box ID [I]      until the element is laid out
//   wait_gone ID [I]     until it is not
//   click ID [I]         pointer to the element's centre, button held across frames
//   key KEYS             keys held across frames ("ctrl+s", "F5", "2")
//   type_text TEXT       typed into the selected field, one key at a time
//   drag X1 Y1 X2 Y2     left button held from one point to the other, in steps
//   wait_status TEXT     until the status line holds TEXT
//   wait_file PATH       until a non-empty file is at PATH
//   shot NAME            pointer moved to REST_X REST_Y, screenshot shot_NAME.png
//                        and the record of that moment shot_NAME.boxes
//   stop                 SIGTERM, status.txt
inline constexpr std::string_view WINDOW_DRIVING_FUNCTIONS = R"sh(
frames() { grep -c '^LAYOUT: ' err.txt; }
wait_frames() {
  target=$(( $(frames) + $1 )); end=$(( $(date +%s) + 20 ))
  while [ $(frames) -lt $target ] && [ $(date +%s) -lt $end ]; do sleep 0.05; done
}
stop() { kill -TERM $pid; wait $pid; echo $? > status.txt; }
give_up() { echo "stuck: $1" >> walk.txt; stop; exit 1; }
wait_until() {
  end=$(( $(date +%s) + 60 ))
  while ! eval "$1"; do
    [ $(date +%s) -lt $end ] || give_up "$2"
    kill -0 $pid 2>/dev/null || give_up "$2 (the program ended)"
    sleep 0.05
  done
}
box() { awk -v id="$1" -v n="${2:-0}" '$1 == id && $2 == n { print; exit }' boxes.txt 2>/dev/null; }
has_box() { [ -n "$(box "$1" "$2")" ]; }
wait_box() { wait_until "has_box '$1' '${2:-0}'" "element $1 ${2:-0}"; }
wait_gone() { wait_until "! has_box '$1' '${2:-0}'" "no element $1 ${2:-0}"; }
click() {
  wait_box "$1" "${2:-0}"
  xdotool mousemove $(box "$1" "${2:-0}" | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
  wait_frames 3; xdotool mousedown 1; wait_frames 3; xdotool mouseup 1; wait_frames 3
}
key() { xdotool keydown "$1"; wait_frames 4; xdotool keyup "$1"; wait_frames 4; }
type_text() { xdotool type --delay 40 "$1"; wait_frames 4; }
drag() {
  xdotool mousemove "$1" "$2"; wait_frames 3; xdotool mousedown 1; wait_frames 3
  for s in 1 2 3 4 5 6 7 8; do
    xdotool mousemove $(( $1 + ($3 - $1) * s / 8 )) $(( $2 + ($4 - $2) * s / 8 )); wait_frames 2
  done
  xdotool mouseup 1; wait_frames 3
}
wait_status() { wait_until "grep -a '^status ' boxes.txt 2>/dev/null | grep -qF -- '$1'" "status $1"; }
wait_file() { wait_until "[ -s '$1' ]" "file $1"; }
shot() {
  xdotool mousemove $REST_X $REST_Y; wait_frames 6
  cp boxes.txt "shot_$1.boxes"; import -window root "shot_$1.png"; echo "shot $1" >> walk.txt
}
)sh";

}  // namespace inkloom::test
