#!/usr/bin/env bash
# Pictures of the desktop windows: for each of inkloom, inkloom-lite and
# inkloom-classic, a 4-page project is made offline with the program's own
# console (placeholder script, local panels, layout) in a temporary folder;
# the program's window is started there under Xvfb (1280x800, inkloom-classic
# 1280x1024), the project is opened (Ctrl+O), each screen is shown with its
# digit key (Alt held) and photographed, and the program is ended with
# SIGTERM. inkloom's panel editor is opened once from the Panels screen. The
# pictures are scaled to 640 pixels wide with a reduced palette and written
# to OUT_DIR/<program>-<n>-<screen>.png (and inkloom-editor.png).
#
# Every wait is for what the window shows, with a deadline of a minute:
# inkloom and inkloom-lite are followed through their element box record
# (INKLOOM_ELEMENT_BOXES: the active screen, the status line, the toast),
# inkloom-classic, which keeps no record, through its pictures (the window
# no longer the X root's black, then still). A key that shows no effect is
# pressed again.
#
# Usage: scripts/screenshots.sh OUT_DIR [BUILD_DIR]   (BUILD_DIR default: ./build)
#   bash scripts/screenshots.sh docs/screens   renews the README's pictures.
# Needs xvfb-run, xdotool and ImageMagick (import, magick or convert).
set -euo pipefail

SCREEN_W=1280
SCREEN_H=800
CLASSIC_SCREEN_H=1024
# The screens in digit order, with the name the element box record gives each.
SCREENS=(story script characters panels layout bubbles export community)
RECORD_NAMES=(Story Script Characters Panels Layout Speech Export Community)
# Where the pointer rests while the pictures are taken: the workspace's
# right margin, over no button.
REST_X=1276
REST_Y=420
# A point of the sidebar: the X root's black there until the window shows.
SIDEBAR_X=20
SIDEBAR_Y=400
# How long every wait may take, in seconds.
DEADLINE=60
# Two pictures differing in fewer pixels than this show the same thing: a
# blinking text cursor or inkloom-classic's ticking log ages stay below it,
# a new screen, a message or a toast do not.
SAME_PICTURE_PIXELS=2000
# How long a picture must stay the same to count as settled, in seconds:
# inkloom-classic's toast shows for 2.8 s without any change, so its
# pictures must stay the same for longer than that.
DESKTOP_STILL_SECONDS=1
CLASSIC_STILL_SECONDS=3.5

fail() {
    echo "screenshots: $*" >&2
    exit 1
}

# ImageMagick 7's magick when on PATH, else version 6's convert.
image_tool() {
    if command -v magick > /dev/null; then magick "$@"; else convert "$@"; fi
}

image_compare() {
    if command -v magick > /dev/null; then magick compare "$@"; else compare "$@"; fi
}

# How many pixels differ between two pictures of the same size.
pixels_changed() {
    image_compare -metric AE "$1" "$2" null: 2>&1 | awk '{ printf "%d\n", $1 }' || true
}

grab() {
    if command -v import > /dev/null; then import -window root "$1"; else magick import -window root "$1"; fi
}

colour_at() {
    image_tool "$1" -format "%[pixel:p{$2,$3}]" info:
}

# ---- inside the X server: one program's window session ----
# Runs in the project folder, with the program as $1, its kind ("desktop"
# for inkloom and inkloom-lite, "classic"), $3 its picture name prefix and
# $4 the folder the full-size shots go to.

now() { date +%s.%N; }
seconds_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }'; }
later_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Waits until the shell condition $2 holds (at most DEADLINE seconds); $1
# says what is awaited when it never comes.
wait_until() {
    local start
    start=$(now)
    until eval "$2"; do
        kill -0 "$pid" 2> /dev/null || fail "$program ended while waiting for $1; its stderr: $(grep -v '^LAYOUT: ' err.txt | tail -n 5)"
        later_than "$(seconds_since "$start")" "$DEADLINE" && fail "$program: no $1 within $DEADLINE s"
        sleep 0.1
    done
}

# Like wait_until, but gives up quietly after $2 seconds (status 1).
holds_within() {
    local start
    start=$(now)
    until eval "$1"; do
        later_than "$(seconds_since "$start")" "$2" && return 1
        sleep 0.1
    done
}

# The element box record (inkloom and inkloom-lite).
record_screen_is() { grep -qx "screen $1" boxes.txt 2> /dev/null; }
record_status_has() { grep -a '^status ' boxes.txt 2> /dev/null | grep -qF -- "$1"; }
record_has_box() { grep -q "^$1 " boxes.txt 2> /dev/null; }
box_centre() { awk -v id="$1" '$1 == id { print int($3 + $5 / 2), int($4 + $6 / 2); exit }' boxes.txt; }

window_shown() {
    grab shown.png && case "$(colour_at shown.png "$SIDEBAR_X" "$SIDEBAR_Y")" in
        black | 'srgb(0,0,0)' | 'gray(0)') false ;;
        *) true ;;
    esac
}

# Waits until the picture has stayed the same for $1 seconds.
picture_still() {
    local still_for=$1 start since
    start=$(now)
    grab still-a.png
    since=$(now)
    while ! later_than "$(seconds_since "$since")" "$still_for"; do
        later_than "$(seconds_since "$start")" "$DEADLINE" && fail "$program: the picture never kept still for $still_for s"
        sleep 0.25
        grab still-b.png
        if [ "$(pixels_changed still-a.png still-b.png)" -ge "$SAME_PICTURE_PIXELS" ]; then since=$(now); fi
        mv still-b.png still-a.png
    done
}

settle() {
    if [ "$kind" = classic ]; then
        picture_still "$CLASSIC_STILL_SECONDS"
    else
        wait_until "the toast to fade" '! record_has_box Toast'
        picture_still "$DESKTOP_STILL_SECONDS"
    fi
}

# A key held as a person presses it (across several frames).
hold_key() {
    xdotool keydown "$1"
    sleep 0.15
    xdotool keyup "$1"
}

# Presses the key $1 until the shell condition $2 holds (three tries).
press_until() {
    local try
    for try in 1 2 3; do
        hold_key "$1"
        if holds_within "$2" 15; then return 0; fi
    done
    fail "$program did not take the key $1"
}

# Presses the key $1; pressed once more when the picture did not change
# (inkloom-classic: a screen shown again looks the same).
press_and_look() {
    grab before.png
    hold_key "$1"
    if ! holds_within 'grab after.png && [ "$(pixels_changed before.png after.png)" -ge "$SAME_PICTURE_PIXELS" ]' 5; then
        hold_key "$1"
    fi
}

shoot() {
    grab "$shots/$prefix-$1.png"
}

# inkloom's panel editor opened on the Panels screen, one wave painted with
# a thicker pen, and photographed.
shoot_editor() {
    press_until alt+4 'record_screen_is Panels'
    settle
    wait_until "the Draw button" 'record_has_box btn_panel_draw'
    local try
    for try in 1 2 3; do
        # shellcheck disable=SC2046
        xdotool mousemove $(box_centre btn_panel_draw) mousedown 1
        sleep 0.15
        xdotool mouseup 1
        if holds_within 'record_has_box EditorCanvas' 15; then break; fi
        [ "$try" -lt 3 ] || fail "the panel editor did not open"
    done
    local i cx cy
    for i in 1 2 3 4 5 6; do hold_key bracketright; done
    read -r cx cy < <(box_centre EditorCanvas)
    xdotool mousemove $((cx - 200)) "$cy" mousedown 1
    for i in $(seq 0 24); do
        xdotool mousemove $((cx - 200 + i * 17)) $((cy + (i % 6 < 3 ? i % 3 : 3 - i % 3) * 40))
        sleep 0.05
    done
    xdotool mouseup 1
    xdotool mousemove "$REST_X" "$REST_Y"
    settle
    shoot editor
}

window_session() {
    program=$1
    kind=$2
    prefix=$3
    shots=$4
    INKLOOM_ELEMENT_BOXES=$PWD/boxes.txt "$program" gui > out.txt 2> err.txt &
    pid=$!
    # A failed session leaves no window behind.
    trap 'kill -TERM "$pid" 2> /dev/null || true' EXIT
    xdotool mousemove "$REST_X" "$REST_Y"
    wait_until "window" window_shown
    if [ "$kind" = desktop ]; then wait_until "element box record" 'record_screen_is Story'; fi
    settle

    # Ctrl+O opens the project at the default project path; its message
    # fades before the first picture.
    if [ "$kind" = desktop ]; then
        press_until ctrl+o 'record_status_has "Opened project"'
    else
        press_and_look ctrl+o
    fi
    settle

    local n
    for n in 1 2 3 4 5 6 7 8; do
        # A digit alone would also be typed into the text field the screen
        # shows; with Alt held it only switches the screen.
        if [ "$kind" = desktop ]; then
            press_until "alt+$n" "record_screen_is ${RECORD_NAMES[n - 1]}"
        else
            press_and_look "alt+$n"
        fi
        settle
        shoot "$n-${SCREENS[n - 1]}"
    done

    if [ "$prefix" = inkloom ]; then shoot_editor; fi

    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    trap - EXIT
    [ "$status" = 0 ] || fail "$program ended with status $status after SIGTERM; its stderr: $(grep -v '^LAYOUT: ' err.txt | tail -n 5)"
}

if [ "${1:-}" = --window-session ]; then
    shift
    window_session "$@"
    exit 0
fi

# ---- outside: projects, X server, pictures ----

[ $# -ge 1 ] && [ -n "$1" ] || fail "usage: scripts/screenshots.sh OUT_DIR [BUILD_DIR]"
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${2:-./build}" 2> /dev/null && pwd) || fail "build folder ${2:-./build} not found"
mkdir -p "$1"
out_dir=$(cd "$1" && pwd)

for tool in xvfb-run xdotool; do
    command -v "$tool" > /dev/null || fail "$tool is missing (Debian: apt-get install xvfb xdotool)"
done
command -v import > /dev/null || command -v magick > /dev/null ||
    fail "ImageMagick's import is missing (Debian: apt-get install imagemagick)"
command -v magick > /dev/null || { command -v convert > /dev/null && command -v compare > /dev/null; } ||
    fail "ImageMagick's convert and compare are missing (Debian: apt-get install imagemagick)"
for name in inkloom inkloom-lite inkloom-classic; do
    [ -x "$build/$name" ] || fail "$build/$name not found; build first (cmake --build $build)"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-screens.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/shots"

# The console's offline pipeline; the local panels are written under TMPDIR,
# here the project's own folder. The keys are unset so nothing goes online.
make_project() {
    local program=$1 dir=$2
    mkdir -p "$dir"
    (
        cd "$dir"
        printf '%s\n' \
            "set idea A lighthouse keeper befriends a storm" \
            "generate script local 4" \
            "generate panels local" \
            "layout auto" \
            "saveas ./gui_project.comic.json" \
            "quit" |
            env -u DEEPSEEK_API_KEY -u FAL_API_KEY TMPDIR="$dir" "$program" tui > console.log 2>&1
    ) || fail "the console of $program failed; its output ends with: $(tail -n 5 "$dir/console.log")"
}

for name in inkloom inkloom-lite inkloom-classic; do
    kind=desktop
    height=$SCREEN_H
    # inkloom-classic's window is drawn for about 1000 pixels of height or more.
    [ "$name" = inkloom-classic ] && kind=classic && height=$CLASSIC_SCREEN_H
    dir=$work/$name
    make_project "$build/$name" "$dir"
    echo "screenshots: $name"
    (cd "$dir" && env -u DEEPSEEK_API_KEY -u FAL_API_KEY TMPDIR="$dir" \
        xvfb-run -a -s "-noreset -screen 0 ${SCREEN_W}x${height}x24" \
        bash "$repo/scripts/screenshots.sh" --window-session "$build/$name" "$kind" "$name" "$work/shots")
done

for shot in "$work"/shots/*.png; do
    image_tool "$shot" -resize 640x -dither None -colors 64 -strip "PNG8:$out_dir/$(basename "$shot")"
done
echo "screenshots: $(ls "$work"/shots/*.png | wc -l) pictures in $out_dir ($(du -sh "$out_dir" | cut -f1))"
