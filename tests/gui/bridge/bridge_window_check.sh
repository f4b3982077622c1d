#!/usr/bin/env bash
# Runs bridge_window_check in a real window under Xvfb, takes a screenshot of
# the screen and checks colours at known places.
# Usage: bridge_window_check.sh PROGRAM
set -euo pipefail
program=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-bridge-XXXXXX")
trap 'rm -rf "$work"' EXIT
magick_cmd=convert
command -v magick >/dev/null 2>&1 && magick_cmd=magick

# The window is as large as the screen, so it lies at the screen's origin.
# The session waits for the program's findings and for its drawn frame (the
# red rectangle), with the waits every real-window test uses.
helpers=$(cd "$(dirname "$0")/../../support" && pwd)/window_session.sh
# In a sanitizer build the program writes its reports beside the screenshot;
# a report fails the check. No leak check in the window (SDL's D-Bus blocks,
# see run_under_xvfb in window_session.cpp).
for options in ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
    export "$options=${!options:+${!options}:}log_path=$work/sanitizer-report"
done
export LSAN_OPTIONS=detect_leaks=0
# Mesa's shader cache in the check's own folder, not in ~/.cache.
export MESA_SHADER_CACHE_DIR=$work/mesa_shader_cache
xvfb-run -a -s "-r -noreset -screen 0 400x300x24" sh -c '
    . "$3"
    cd "$2"
    export SDL_VIDEODRIVER=x11
    start_window "$1" "$2/ready"
    wait_file ready
    wait_drawn 50 30
    import -window root shot.png
    stop
' _ "$program" "$work" "$helpers"

failures=0
check() {  # name x y r g b
    local got
    got=$("$magick_cmd" "$work/shot.png" -format "%[fx:round(255*p{$2,$3}.r)] %[fx:round(255*p{$2,$3}.g)] %[fx:round(255*p{$2,$3}.b)]" info:)
    read -r r g b <<<"$got"
    if (( ${r#-} - $4 > 2 || $4 - r > 2 || g - $5 > 2 || $5 - g > 2 || b - $6 > 2 || $6 - b > 2 )); then
        echo "FAIL $1 at ($2,$3): got $got, want $4 $5 $6"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}
check "rectangle" 50 30 200 30 30
check "rounded card inside" 100 100 22 22 34
check "rounded card corner stays clear" 1 61 10 10 15
check "card border left side" 1 100 240 240 0
check "card border top side" 100 61 240 240 0
check "clipped child inside its clip" 50 170 30 200 30
check "clipped child cut below its clip" 50 190 10 10 15
check "image fitted and centred" 260 60 0 121 241
check "image letterbox stays clear" 260 10 10 10 15
check "floating toast above" 320 260 251 191 36

# The text "✓ Save" below the image: some pixels must be bright.
bright=$("$magick_cmd" "$work/shot.png" -crop 150x40+200+120 -colorspace gray -format "%[fx:maxima]" info:)
if awk -v b="$bright" 'BEGIN { exit !(b > 0.8) }'; then echo "ok   text drawn"; else echo "FAIL text: brightest $bright"; failures=$((failures + 1)); fi

if grep -q "marks: loaded" "$work/ready"; then echo "ok   marks loaded"; else echo "FAIL marks: $(cat "$work/ready" 2>/dev/null)"; failures=$((failures + 1)); fi

for report in "$work"/sanitizer-report*; do
    [ -e "$report" ] || continue
    echo "FAIL sanitizer report $(basename "$report"):"
    cat "$report"
    failures=$((failures + 1))
done

if (( failures > 0 )); then
    cp "$work/shot.png" "${TMPDIR:-/tmp}/inkloom-bridge-failed.png" && echo "screenshot kept in ${TMPDIR:-/tmp}/inkloom-bridge-failed.png"
    exit 1
fi
echo "bridge window check passed"
