#!/usr/bin/env bash
# Pictures of the desktop windows for the README: for each of inkloom,
# inkloom-lite and inkloom-classic, a 4-page project is made offline with
# the program's own console (placeholder script, local panels, layout) in a
# temporary folder; the program's window is started there under Xvfb
# (1280x800, inkloom-classic 1280x1024), the project is opened (Ctrl+O), each screen is shown with its
# digit key (Alt held) and photographed, and the program is ended with SIGTERM.
# inkloom's panel editor is opened once from the Panels screen. The pictures
# are scaled to 640 pixels wide with a reduced palette and written to
# docs/screens/<program>-<n>-<screen>.png (and inkloom-editor.png).
#
# Usage: scripts/screenshots.sh [BUILD_DIR]   (default: ./build)
# Needs xvfb-run, xdotool and ImageMagick (import, magick or convert).
set -euo pipefail

SCREEN_W=1280
SCREEN_H=800
CLASSIC_SCREEN_H=1024
SCREENS=(story script characters panels layout bubbles export community)
# Where the pointer rests while the pictures are taken: the workspace's
# right margin, over no button.
REST_X=1276
REST_Y=420
# The Draw button of the first panel card on inkloom's Panels screen at
# 1280x800 (the card is alone on the screen).
DRAW_X=374
DRAW_Y=286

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

# ---- inside the X server: one program's window session ----
# Runs in the project folder, with the program as $1 and its kind
# ("desktop" for inkloom and inkloom-lite, "classic"), $3 its picture name
# prefix and $4 the folder the full-size shots go to.

frames_drawn() {
    grep -c '^LAYOUT: ' err.txt || true
}

# inkloom and inkloom-lite write one "LAYOUT: " line on stderr per frame:
# waits until $1 more frames have been drawn (at most 60 s).
wait_frames() {
    local target=$(($(frames_drawn) + $1)) i=0
    while [ "$(frames_drawn)" -lt "$target" ]; do
        kill -0 "$pid" 2> /dev/null || fail "$program ended early; its stderr: $(tail -n 5 err.txt)"
        [ $i -lt 600 ] || fail "$program drew no frames for 60 s"
        sleep 0.1
        i=$((i + 1))
    done
}

# inkloom-classic writes nothing per frame: waits until two shots half a
# second apart are the same (at most 20 s), after at least $1 seconds.
wait_still() {
    sleep "$1"
    local i=0
    grab still-a.png
    while [ $i -lt 40 ]; do
        sleep 0.5
        grab still-b.png
        if [ "$(pixels_changed still-a.png still-b.png)" = 0 ]; then return; fi
        mv still-b.png still-a.png
        i=$((i + 1))
    done
}

# Waits for the window to take a key or a click and show the result.
settle() {
    if [ "$kind" = classic ]; then wait_still "${1:-0.5}"; else wait_frames "${2:-30}"; fi
}

# A key held across a few frames, as a person presses it.
press() {
    xdotool keydown "$1"
    if [ "$kind" = classic ]; then sleep 0.3; else wait_frames 4; fi
    xdotool keyup "$1"
}

shoot() {
    grab "$shots/$prefix-$1.png"
}

window_session() {
    program=$1
    kind=$2
    prefix=$3
    shots=$4
    "$program" gui > out.txt 2> err.txt &
    pid=$!
    # A failed session leaves no window behind.
    trap 'kill -TERM "$pid" 2> /dev/null || true' EXIT
    if [ "$kind" = classic ]; then
        timeout 60 xdotool search --sync --onlyvisible --name 'inkloom gui' > /dev/null ||
            fail "$program showed no window within 60 s; its stderr: $(tail -n 5 err.txt)"
    fi
    xdotool mousemove "$REST_X" "$REST_Y"
    settle 1 60
    # Ctrl+O opens the project at the default project path; its message
    # fades before the first picture.
    press ctrl+o
    settle 3.5 220

    local n
    for n in 1 2 3 4 5 6 7 8; do
        # A digit alone would also be typed into the text field the screen
        # shows; with Alt held it only switches the screen.
        press "alt+$n"
        settle 0.5 30
        shoot "$n-${SCREENS[n - 1]}"
    done

    if [ "$prefix" = inkloom ]; then
        press alt+4
        settle 0.5 30
        xdotool mousemove "$DRAW_X" "$DRAW_Y" mousedown 1
        wait_frames 4
        xdotool mouseup 1
        wait_frames 10
        # A thicker pen and one wave across the panel, a point every few frames.
        local i
        for i in 1 2 3 4 5 6; do press bracketright; done
        xdotool mousemove 560 420 mousedown 1
        for i in $(seq 0 24); do
            xdotool mousemove $((560 + i * 17)) $((420 + (i % 6 < 3 ? i % 3 : 3 - i % 3) * 40))
            wait_frames 2
        done
        xdotool mouseup 1
        xdotool mousemove "$REST_X" "$REST_Y"
        # The editor's opening message fades first.
        wait_frames 200
        shoot editor
        if [ "$(pixels_changed "$shots/inkloom-4-panels.png" "$shots/inkloom-editor.png")" -lt \
            $((SCREEN_W * SCREEN_H / 10)) ]; then
            fail "the panel editor did not open: the Draw button is no longer at $DRAW_X,$DRAW_Y"
        fi
        press Escape
        wait_frames 10
    fi

    kill -TERM "$pid"
    local status=0
    wait "$pid" || status=$?
    trap - EXIT
    [ "$status" = 0 ] || fail "$program ended with status $status after SIGTERM; its stderr: $(tail -n 5 err.txt)"
}

if [ "${1:-}" = --window-session ]; then
    shift
    window_session "$@"
    exit 0
fi

# ---- outside: projects, X server, pictures ----

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-./build}" 2> /dev/null && pwd) || fail "build folder ${1:-./build} not found"
out_dir=$repo/docs/screens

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
    (cd "$dir" && env -u DEEPSEEK_API_KEY -u FAL_API_KEY xvfb-run -a -s "-screen 0 ${SCREEN_W}x${height}x24" \
        bash "$repo/scripts/screenshots.sh" --window-session "$build/$name" "$kind" "$name" "$work/shots")
done

mkdir -p "$out_dir"
for shot in "$work"/shots/*.png; do
    image_tool "$shot" -resize 640x -dither None -colors 64 -strip "PNG8:$out_dir/$(basename "$shot")"
done
echo "screenshots: $(ls "$work"/shots/*.png | wc -l) pictures in $out_dir ($(du -sh "$out_dir" | cut -f1))"
