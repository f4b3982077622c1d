#!/usr/bin/env bash
# What a desktop window costs when nobody uses it, against what it costs
# while someone switches screens, for inkloom, inkloom-lite and
# inkloom-classic, each in a real window on its own Xvfb server (software GL).
#
# Per program: the window starts on an empty project and the CPU time of the
# program (user + system, all threads, from /proc) is taken over IDLE_SECONDS
# of nobody touching it; then the window opens an offline project (Ctrl+O)
# and the CPU time is taken over ACTIVE_SECONDS of clicking through the
# eight screens in the sidebar (xdotool, ten clicks a second); then, after the
# toast of the last click is gone, over IDLE_SECONDS of idling on that
# project's Panels screen (a panel image in view). Standard error is counted over both idle spans and scaled to a
# minute. Last the idling window gets SIGTERM. Targets: idle CPU at most a
# tenth of the active CPU (the worse of the two idle spans), standard error
# at most a few (5) lines a minute, SIGTERM ends the window within 2 s with
# status 0 and "GUI session ended".
#
# Usage: bench/idle_bench.sh [BUILD_DIR]    (default: build of this tree)
#   IDLE_SECONDS, ACTIVE_SECONDS   lengths of the spans (default 10 each)
#   SCREEN                         Xvfb screen (default 1280x800x24)
#   PROGRAMS                       which programs (default: all three)
#   KEEP=1                         keep the work folder and print where it is
# Prints one line per program and exits 1 when a target is missed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$repo/build}" && pwd)
idle_s=${IDLE_SECONDS:-10}
active_s=${ACTIVE_SECONDS:-10}
screen=${SCREEN:-1280x800x24}
programs=${PROGRAMS:-inkloom inkloom-lite inkloom-classic}

if [ "${IDLE_BENCH_INSIDE:-}" != 1 ]; then
    for tool in xvfb-run xdotool; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "idle_bench: $tool is missing (bash scripts/setup.sh installs it)" >&2
            exit 1
        fi
    done
    for p in $programs; do
        if [ ! -x "$build/$p" ]; then
            echo "idle_bench: $build/$p not found; build first" >&2
            exit 1
        fi
    done
    work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-idle-bench-XXXXXX")
    if [ "${KEEP:-0}" = 1 ]; then
        echo "idle_bench: work folder $work"
    else
        trap 'rm -rf "$work"' EXIT
    fi
    echo "idle_bench: idle ${idle_s} s, active ${active_s} s, screen $screen, $(nproc) processors," \
        "load $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '%-16s %10s %10s %10s %7s %12s %12s %8s %s\n' program "idle_cpu" "active_cpu" "proj_idle" ratio \
        "stderr_B/min" "lines/min" sigterm verdict
    status=0
    for p in $programs; do
        mkdir -p "$work/$p"
        # One X server per program: nothing of one run reaches the next.
        IDLE_BENCH_INSIDE=1 xvfb-run -a -s "-noreset -screen 0 $screen" \
            bash "${BASH_SOURCE[0]}" "$build" "$p" "$work/$p" || status=1
    done
    exit $status
fi

# Inside xvfb-run: one program.
program=$2
dir=$3
cd "$dir"
ticks_per_s=$(getconf CLK_TCK)

die() {
    echo "idle_bench: $program: $1" >&2
    [ -s err.txt ] && tail -n 5 err.txt | sed 's/^/    /' >&2
    [ -n "${pid:-}" ] && kill -TERM "$pid" 2>/dev/null
    exit 1
}
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
# Waits (at most 60 s) until the shell test $1 holds.
wait_for() {
    local end=$(( $(date +%s) + 60 ))
    until eval "$1"; do
        [ "$(date +%s)" -lt "$end" ] || die "gave up waiting for $2"
        kill -0 "$pid" 2>/dev/null || die "the program ended while waiting for $2"
        sleep 0.1
    done
}
# CPU ticks and standard error bytes and lines used over $1 seconds.
span() {
    local t0 b0 l0
    t0=$(cpu_ticks); b0=$(stat -c %s err.txt); l0=$(wc -l < err.txt)
    sleep "$1"
    echo "$(( $(cpu_ticks) - t0 )) $(( $(stat -c %s err.txt) - b0 )) $(( $(wc -l < err.txt) - l0 ))"
}
seconds() { awk -v t="$1" -v hz="$ticks_per_s" 'BEGIN { printf "%.2fs", t / hz }'; }

# An offline project made by the program's own console, to open in the window.
printf '%s\n' "set idea A lighthouse keeper befriends a storm" "generate script local 4" \
    "generate panels local" "layout auto" "saveas ./gui_project.comic.json" quit |
    "$build/$program" tui > tui.txt 2>&1 || die "the console could not make the project (tui.txt)"

INKLOOM_ELEMENT_BOXES=$dir/boxes.txt "$build/$program" gui > out.txt 2> err.txt &
pid=$!
wait_for "xdotool search --name '^inkloom gui\$' >/dev/null 2>&1" "the window"
# A window runs at the full rate while its first toast ("GUI ready", under
# 3 s) shows and for a second after; then it may idle.
sleep 5
read -r idle_ticks idle_bytes idle_lines < <(span "$idle_s")

# Open the project (Ctrl+O reads the project path field's default), the keys
# held across a few frames as a person holds them.
xdotool keydown ctrl+o; sleep 0.3; xdotool keyup ctrl+o
if [ "$program" = inkloom-classic ]; then
    sleep 3  # this window keeps no element record to wait on
    nav_at() { echo "130 $(( 106 + 36 * $1 ))"; }
else
    wait_for "grep -q '^status Opened project' boxes.txt 2>/dev/null" "the project to open"
    nav_at() { awk -v n="$1" '$1 == "Nav" && $2 == n { print int($3 + $5 / 2), int($4 + $6 / 2); exit }' boxes.txt; }
fi
declare -a nav
for i in 0 1 2 3 4 5 6 7; do
    nav[i]=$(nav_at "$i")
    [ -n "${nav[i]}" ] || die "no sidebar entry $i in the element record"
done

# Switching screens: a click on the next sidebar entry ten times a second.
t0=$(cpu_ticks)
end=$(( $(date +%s%N) + active_s * 1000000000 ))
i=0
while [ "$(date +%s%N)" -lt "$end" ]; do
    # shellcheck disable=SC2086
    xdotool mousemove ${nav[i % 8]} click 1
    i=$(( i + 1 ))
    sleep 0.1
done
active_ticks=$(( $(cpu_ticks) - t0 ))
# The second idle span is on the Panels screen, which shows a panel image.
# shellcheck disable=SC2086
xdotool mousemove ${nav[3]} click 1

# The last click's toast (under 3 s) and the quiet second after it pass first.
sleep 5
read -r proj_ticks proj_bytes proj_lines < <(span "$idle_s")

# SIGTERM to the idling window: it must end within 2 s, status 0.
t0=$(date +%s%N)
kill -TERM "$pid"
wait "$pid" || die "ended with status $? on SIGTERM"
term_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
pid=
grep -q "GUI session ended" out.txt || die "no \"GUI session ended\" after SIGTERM"

worst=$(( idle_ticks > proj_ticks ? idle_ticks : proj_ticks ))
read -r ratio bytes_min lines_min verdict < <(awk -v w="$worst" -v a="$active_ticks" \
    -v b=$(( idle_bytes + proj_bytes )) -v l=$(( idle_lines + proj_lines )) -v s="$idle_s" -v t="$term_ms" 'BEGIN {
        r = a > 0 ? w / a : 1; per_min = 60 / (2 * s)
        ok = (r <= 0.1 && l * per_min <= 5 && t <= 2000) ? "ok" : "MISSED"
        printf "%.3f %.0f %.1f %s\n", r, b * per_min, l * per_min, ok }')
printf '%-16s %10s %10s %10s %7s %12s %12s %8s %s\n' "$program" "$(seconds "$idle_ticks")" \
    "$(seconds "$active_ticks")" "$(seconds "$proj_ticks")" "$ratio" "$bytes_min" "$lines_min" "${term_ms}ms" "$verdict"
[ "$verdict" = ok ]
