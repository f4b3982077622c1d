# Shell functions (POSIX sh) for every test that runs a real window under
# Xvfb: they start the program, drive it with real X input events (xdotool)
# and wait for what the window records or shows, never for a fixed time, a
# frame rate or a number of frames. Every wait polls briefly and gives up
# after WAIT_SECONDS (60): it notes "stuck: <what>" in walk.txt and on
# standard error, ends the program with SIGTERM (its status in status.txt,
# shown on standard error with the end of the program's own err.txt and of
# the X server's messages) and leaves the script with status 1.
#
# Input is held until the window has seen it: a key or button goes down,
# stays down until the window has read the press, goes up and the next
# input waits until the window has read the release (an X press and release
# that fall into one event poll of the window would cancel out).
#
# inkloom and inkloom-lite write the element box record (boxes.txt, their
# INKLOOM_ELEMENT_BOXES) whenever it changes: the screen, the status line,
# the counts of input read, the pointer and every element's box.
#   start_window PROGRAM ARGS...  the program in the background (pid), output in out.txt, err.txt
#   wait_window              until the window has laid out and shows its first frame
#   box ID [I]               the record's line of element (ID, I): "ID I x y w h"
#   wait_box ID [I]          until the element is laid out
#   wait_gone ID [I]         until it is not
#   wait_status TEXT         until the status line holds TEXT
#   wait_screen NAME         until the active screen is NAME ("Story", "Panels" ...)
#   point_at X Y             the pointer moved to (X, Y), until the window saw it there
#   click ID [I]             the left button pressed and let go on the element's centre
#   click_at X Y             the same at (X, Y)
#   key KEYS                 xdotool key names, "+" between the keys of a chord
#   type_text TEXT           typed in short pieces, each read before the next
#   drag X1 Y1 X2 Y2         the left button held from one point to the other, in steps
#   shot NAME                pointer to REST_X REST_Y, then shot_NAME.png with the record
#                            of that moment in shot_NAME.boxes
#
# inkloom-classic keeps no record: it is steered by the colours it shows.
#   colour_at FILE X Y       one pixel of an image as "srgb(r,g,b)", however
#                            ImageMagick names it (black is "srgb(0,0,0)")
#   wait_colour X Y COLOUR   until the screen shows COLOUR at (X, Y)
#   press_until X Y PX PY COLOUR   the left button held at (X, Y) until COLOUR shows at (PX, PY)
#   hover_at X Y             the pointer moved to (X, Y), from outside the control there,
#                            until the control shows its hover look (so the window has
#                            read every earlier event, the last release too)
#   click_until X Y PX PY COLOUR   hover_at, then press_until
#   click_holding X Y CONDITION WHAT  hover_at, then the button held until CONDITION holds
#   click_until_file X Y FILE      the same until FILE is written
#   click_in X Y W H         the pointer to the rectangle until its pixels change (hover),
#                            the button held until they change again (a list row)
#   hold_until KEYS CONDITION WHAT  keys held until the shell CONDITION holds
#   type_into X Y W H TEXT   typed in short pieces, each until the screen in the
#                            rectangle changed
#
# For both:
#   keyboard_layout NAME     the X server's keyboard layout from now on (setxkbmap NAME,
#                            e.g. de: AltGr types @ [ { on Q 8 7)
#   layout_types KEY LETTER  whether that layout types LETTER on the key of X name KEY
#                            (AB01, where US has Z: y on a German layout)
#   wait_until CONDITION WHAT  until the shell CONDITION holds
#   wait_file PATH           until a non-empty file is at PATH
#   wait_drawn X Y           until the screen at (X, Y) is not the X root's black
#   wait_end                 until the program has ended by itself (status.txt)
#   stop                     SIGTERM, then at most WAIT_SECONDS until the program ends
#                            (else SIGKILL and a note in walk.txt), status.txt
#   stop_with_children       stop, then at most WAIT_SECONDS until every process that ran
#                            below the program at SIGTERM is gone too (else a note)
#   child_ends PID WHAT      after stop: at most WAIT_SECONDS until process PID (which the
#                            program started) has ended (else it is killed and walk.txt
#                            says "WHAT outlived the session")
#   start_window_manager     a small window manager (jwm, no menus, no tray) on the display,
#                            output in wm.txt; it ends with the display
#   minimise                 the window minimised through the window manager, asked again
#                            until the window manager has iconified it
#   is_minimised             whether the window manager keeps the window iconified
#   close_window             the window manager's close request (WM_DELETE_WINDOW), as Alt+F4 sends it
#   hold_in FUNCTION         gdb attached to the program: the next time the program enters
#                            FUNCTION (a C++ name, e.g. inkloom::request_confirmation) it is
#                            held there, inside the frame that calls it, until let_go
#   wait_held                until the program is held there
#   let_go                   the held program goes on, gdb detached (the breakpoint removed)

WAIT_SECONDS=${WAIT_SECONDS:-60}
REST_X=${REST_X:-900}
REST_Y=${REST_Y:-40}
RECORD=${RECORD:-boxes.txt}

note() { echo "$*" >> walk.txt; }
# Whether the program ends within WAIT_SECONDS.
ended_within() {
  ended_by=$(( $(date +%s) + WAIT_SECONDS ))
  while kill -0 "$pid" 2>/dev/null; do
    [ "$(date +%s)" -lt "$ended_by" ] || return 1
    sleep 0.05
  done
}
stop() {
  drop_hold
  kill -TERM "$pid" 2>/dev/null
  if ! ended_within; then
    note "stuck: the program still ran $WAIT_SECONDS s after SIGTERM"
    kill -KILL "$pid" 2>/dev/null
  fi
  wait "$pid"
  echo $? > status.txt
}
# The program's processes below it, children first, as "PID NAME" lines.
descendants() {
  for c in $(pgrep -P "$1"); do
    echo "$c $(cat "/proc/$c/comm" 2>/dev/null)"
    descendants "$c"
  done
}
# Whether process $1 still runs as $2: an ended one left unreaped (a
# zombie) does not, nor a process id taken meanwhile by another program.
runs_as() {
  [ "$(cat "/proc/$1/comm" 2>/dev/null)" = "$2" ] &&
    [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" != Z ]
}
# stop, and then every process that ran below the program at SIGTERM is
# gone too, within WAIT_SECONDS (else it is killed and walk.txt says which
# outlived the program).
stop_with_children() {
  below=$(descendants "$pid")
  stop
  echo "$below" | while read -r c name; do
    [ -n "$c" ] || continue
    child_by=$(( $(date +%s) + WAIT_SECONDS ))
    while runs_as "$c" "$name"; do
      if [ "$(date +%s)" -ge "$child_by" ]; then
        note "stuck: $name (a child of the program) still ran $WAIT_SECONDS s after the program ended"
        kill -KILL "$c" 2>/dev/null
        break
      fi
      sleep 0.05
    done
  done
}
# Whether process $1 has ended: gone, or a zombie that nobody has reaped yet.
has_ended() {
  ! kill -0 "$1" 2>/dev/null ||
    [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]
}
# A child of the program ends with it, yet a moment later (killed by the
# program's end, nobody here reaps it; on a busy machine that moment is
# long): waited for, at most WAIT_SECONDS, then killed and noted.
child_ends() {
  child_by=$(( $(date +%s) + WAIT_SECONDS ))
  until has_ended "$1"; do
    if [ "$(date +%s)" -ge "$child_by" ]; then
      note "$2 outlived the session"
      kill -KILL "$1" 2>/dev/null
      return
    fi
    sleep 0.05
  done
}
# The test's message then holds what the program said last and how it
# ended: a failure on a machine nobody can look at still shows its cause.
give_up() {
  echo "stuck: $1" >> walk.txt
  echo "stuck: $1" >&2
  stop
  echo "the program's status: $(cat status.txt)" >&2
  if [ -s err.txt ]; then
    echo "the end of its standard error:" >&2
    tail -n 25 err.txt >&2
  fi
  if [ -s "${XVFB_MESSAGES:-}" ]; then
    echo "the end of the X server's messages:" >&2
    tail -n 15 "$XVFB_MESSAGES" >&2
  fi
  exit 1
}
wait_until() {
  wait_end_at=$(( $(date +%s) + WAIT_SECONDS ))
  while ! eval "$1"; do
    if ! kill -0 "$pid" 2>/dev/null; then
      eval "$1" && return 0
      give_up "$2 (the program ended)"
    fi
    [ "$(date +%s)" -lt "$wait_end_at" ] || give_up "$2"
    sleep 0.05
  done
}
keyboard_layout() { setxkbmap -display "$DISPLAY" "$1" || give_up "the keyboard layout $1"; }
# Whether the layout in force types the letter on the key of that X name
# (AB01: where US has Z); some X servers keep their own layout.
layout_types() { xkbcomp "$DISPLAY" - 2>/dev/null | grep -A4 "key <$1>" | grep -qw "$2"; }
close_window() {
  python3 - "$(xdotool search --name 'inkloom gui' | head -1)" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class Message(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", Message), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
event = Event()
event.xclient.type = 33
event.xclient.window = int(sys.argv[1])
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x.XFlush(display)
PY
}
# The program held inside a function by gdb (ptrace; the tests run as root):
# events sent while it is held reach its connection to the X server
# meanwhile and are read by whatever the program does after it goes on,
# in the same frame. A hold that is never reached ends with the session.
hold_in() {
  rm -f held.flag go.flag gdb.txt
  cat > hold.gdb <<GDB
set pagination off
set confirm off
handle SIGTERM nostop noprint pass
handle SIGINT nostop noprint pass
handle SIGPIPE nostop noprint pass
break $1
commands
  shell touch held.flag
  shell while [ ! -e go.flag ]; do sleep 0.02; done
  delete
  detach
  quit
end
continue
GDB
  gdb -q -nx -batch -p "$pid" -x hold.gdb > gdb.txt 2>&1 &
  gdb_pid=$!
  wait_until "grep -q '^Breakpoint 1 at' gdb.txt" "gdb attached with a breakpoint in $1"
}
wait_held() { wait_until "[ -e held.flag ]" "the program held"; }
let_go() {
  touch go.flag
  wait "$gdb_pid"
  gdb_pid=
}
# A hold left over when a session ends or gives up: gdb goes, the program
# goes on (and ends with the session).
drop_hold() {
  [ -n "${gdb_pid:-}" ] || return 0
  touch go.flag
  kill "$gdb_pid" 2>/dev/null
  wait "$gdb_pid" 2>/dev/null
  gdb_pid=
}
wait_file() { wait_until "[ -s '$1' ]" "file $1"; }
wait_end() {
  ended_within || give_up "the program to end"
  wait "$pid"
  echo $? > status.txt
}

start_window() {
  INKLOOM_ELEMENT_BOXES="${INKLOOM_ELEMENT_BOXES:-$PWD/$RECORD}" "$@" > out.txt 2> err.txt &
  pid=$!
}

# Pixels, read as numbers whatever name ImageMagick gives the colour.
colour_format() { echo "srgb(%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)])"; }
colour_at() { convert "$1" -format "$(colour_format "$2" "$3")" info: 2>/dev/null; }
screen_colour() { import -window root -crop "1x1+$1+$2" -format "$(colour_format 0 0)" info: 2>/dev/null; }
screen_colour_is() { [ "$(screen_colour "$1" "$2")" = "$3" ]; }
screen_drawn_at() { c=$(screen_colour "$1" "$2") && [ -n "$c" ] && [ "$c" != "srgb(0,0,0)" ]; }
wait_colour() { wait_until "screen_colour_is $1 $2 '$3'" "$3 at $1,$2"; }
wait_drawn() { wait_until "screen_drawn_at $1 $2" "a drawn frame at $1,$2"; }
region_mark() { import -window root -crop "$3x$4+$1+$2" -format '%#' info: 2>/dev/null; }

# The element box record.
record_line() { awk -v k="$1" '$1 == k { sub(/^[^ ]* ?/, ""); print; exit }' "$RECORD" 2>/dev/null; }
box() { awk -v id="$1" -v n="${2:-0}" '$1 == id && $2 == n { print; exit }' "$RECORD" 2>/dev/null; }
has_box() { [ -n "$(box "$1" "$2")" ]; }
wait_box() { wait_until "has_box '$1' '${2:-0}'" "element $1 ${2:-0}"; }
wait_gone() { wait_until "! has_box '$1' '${2:-0}'" "no element $1 ${2:-0}"; }
wait_status() { wait_until "record_line status | grep -qF -- '$1'" "status $1"; }
wait_screen() { wait_until "[ \"\$(record_line screen)\" = '$1' ]" "screen $1"; }
# The record's input counts: 1 key presses, 2 key releases, 3 button presses,
# 4 button releases, 5 characters; 6 and 7 the pointer.
seen() {
  v=$(awk -v f="$1" '$1 == "input" { print $(f + 1); exit }' "$RECORD" 2>/dev/null)
  echo "${v:-0}"
}
seen_at_least() { [ "$(seen "$1")" -ge "$2" ] 2>/dev/null; }
pointer_is() { [ "$(seen 6) $(seen 7)" = "$1 $2" ]; }
# The point inside the record's sidebar (or root) where a drawn frame shows.
drawn_point() {
  p=$(box Sidebar | awk '{ print $3 + 3, int($4 + $6 / 2) }')
  [ -n "$p" ] || p=$(box Root | awk '{ print $3 + 3, $4 + 3 }')
  echo "$p"
}

wait_window() {
  wait_box Root
  point_at "$REST_X" "$REST_Y"  # the pointer over the window gives it the keyboard
  wait_drawn $(drawn_point)
}
# The pointer passes a pixel beside the point first, so the window gets a
# motion event even when the X pointer is already there.
point_at() {
  xdotool mousemove $(( $1 + 1 )) "$2" mousemove "$1" "$2"
  wait_until "pointer_is $1 $2" "the pointer at $1,$2"
}
press_and_let_go() {
  n=$(seen 3)
  xdotool mousedown 1
  wait_until "seen_at_least 3 $((n + 1))" "button press at $(seen 6),$(seen 7)"
  n=$(seen 4)
  xdotool mouseup 1
  wait_until "seen_at_least 4 $((n + 1))" "button release"
}
click_at() {
  point_at "$1" "$2"
  press_and_let_go
}
click() {
  wait_box "$1" "${2:-0}"
  click_at $(box "$1" "${2:-0}" | awk '{ print int($3 + $5 / 2), int($4 + $6 / 2) }')
}
key() {
  k=$(echo "$1" | awk -F+ '{ print NF }')
  n=$(seen 1)
  xdotool keydown "$1"
  wait_until "seen_at_least 1 $((n + k))" "key $1 pressed"
  n=$(seen 2)
  xdotool keyup "$1"
  wait_until "seen_at_least 2 $((n + k))" "key $1 released"
}
# Pieces of at most 8 characters: the window's queue of typed characters
# holds 16 per event poll.
type_text() {
  rest=$1
  while [ -n "$rest" ]; do
    piece=$(printf '%s' "$rest" | cut -c1-8)
    rest=$(printf '%s' "$rest" | cut -c9-)
    n=$(seen 5)
    xdotool type --delay 20 "$piece"
    wait_until "seen_at_least 5 $((n + ${#piece}))" "typed '$piece'"
  done
}
drag() {
  point_at "$1" "$2"
  n=$(seen 3)
  xdotool mousedown 1
  wait_until "seen_at_least 3 $((n + 1))" "button press for a drag"
  for s in 1 2 3 4 5 6 7 8; do
    point_at $(( $1 + ($3 - $1) * s / 8 )) $(( $2 + ($4 - $2) * s / 8 ))
  done
  n=$(seen 4)
  xdotool mouseup 1
  wait_until "seen_at_least 4 $((n + 1))" "button release after a drag"
}
# The screenshot is taken again until it shows a drawn frame and the record
# did not change meanwhile, so picture and record belong to one moment.
shot() {
  point_at "$REST_X" "$REST_Y"
  shot_end_at=$(( $(date +%s) + WAIT_SECONDS ))
  while :; do
    cp "$RECORD" "shot_$1.boxes"
    import -window root "shot_$1.png"
    c=$(colour_at "shot_$1.png" $(drawn_point))
    if [ -n "$c" ] && [ "$c" != "srgb(0,0,0)" ] && cmp -s "$RECORD" "shot_$1.boxes"; then break; fi
    [ "$(date +%s)" -lt "$shot_end_at" ] || give_up "screenshot $1"
    sleep 0.05
  done
  note "shot $1"
}

# inkloom-classic: colours and files.
hold_button_until() {
  xdotool mousemove "$1" "$2" mousedown 1
  wait_until "$3" "$4"
  xdotool mouseup 1
}
press_until() { hold_button_until "$1" "$2" "screen_colour_is $3 $4 '$5'" "$5 at $3,$4"; }
hover_at() {
  before=$(screen_colour "$1" "$2")
  xdotool mousemove "$1" "$2"
  wait_until "! screen_colour_is $1 $2 '$before'" "the hover look at $1,$2"
}
click_until() {
  hover_at "$1" "$2"
  press_until "$@"
}
click_holding() {
  hover_at "$1" "$2"
  hold_button_until "$1" "$2" "$3" "$4"
}
click_until_file() { click_holding "$1" "$2" "[ -s '$3' ]" "file $3"; }
# A control whose own pixels show both the hover and the press (a list row):
# the pointer to the rectangle's middle until the rectangle changed, the
# button held until it changed again.
click_in() {
  before=$(region_mark "$1" "$2" "$3" "$4")
  xdotool mousemove $(( $1 + $3 / 2 )) $(( $2 + $4 / 2 ))
  wait_until "[ \"\$(region_mark $1 $2 $3 $4)\" != '$before' ]" "the hover look in $3x$4+$1+$2"
  hovered=$(region_mark "$1" "$2" "$3" "$4")
  xdotool mousedown 1
  wait_until "[ \"\$(region_mark $1 $2 $3 $4)\" != '$hovered' ]" "the press in $3x$4+$1+$2"
  xdotool mouseup 1
}
hold_until() {
  xdotool keydown "$1"
  wait_until "$2" "$3"
  xdotool keyup "$1"
}
# Pieces of at most 6 characters, each until the rectangle's pixels changed:
# the queue of typed characters (16 per event poll) never overflows.
type_into() {
  rest=$5
  while [ -n "$rest" ]; do
    piece=$(printf '%s' "$rest" | cut -c1-6)
    rest=$(printf '%s' "$rest" | cut -c7-)
    before=$(region_mark "$1" "$2" "$3" "$4")
    xdotool type --delay 20 "$piece"
    case "$piece" in
      *[!\ ]*) wait_until "[ \"\$(region_mark $1 $2 $3 $4)\" != '$before' ]" "typed '$piece' shown" ;;
    esac
  done
}

# A window manager, so that the window can be minimised (iconified): the
# window manager unmaps it and marks it Iconic in its WM_STATE.
start_window_manager() {
  printf '<?xml version="1.0"?>\n<JWM></JWM>\n' > wm.jwmrc
  jwm -f wm.jwmrc > wm.txt 2>&1 &
}
is_minimised() {
  xprop -id "$minimised_window" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'
}
minimise() {
  wait_until "minimised_window=\$(xdotool search --onlyvisible --pid $pid 2>/dev/null | head -n 1); [ -n \"\$minimised_window\" ]" \
    "the window shown"
  wait_until "xdotool windowminimize $minimised_window 2>/dev/null; is_minimised" "the window minimised"
}
