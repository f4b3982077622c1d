#!/usr/bin/env bash
# How fast SIGTERM ends inkloom's window while it is busy beside the frame,
# each case in a real window on its own Xvfb server (software GL):
#   decoding   the Layout screen of a page of 36 cells, each a 4096 x 4096
#              noise PNG of its own, while the pictures are decoded
#   loading    the panel editor opened (Draw) on a 4096 x 4096 noise panel,
#              while it loads the picture
#   committing a stroke on that panel committed (Ctrl+S), while the edit
#              is composed, encoded and written
#   exporting  a PDF export (Ctrl+E) of four pages whose pictures are JPEGs
#              declaring 11000 x 11000 pixels in a few hundred bytes, while
#              ImageMagick draws them
# The window is driven with the shell helpers of the real-window tests
# (tests/support/window_session.sh); SIGTERM is sent once the window's
# record shows it busy (decodes in flight, "editor loading", "editor
# saving", ImageMagick running below the window), and the time until the
# program has ended is taken. Target: the
# program ends within 2 s with status 0 and "GUI session ended", and no
# process it started outlives it.
#
# Usage: bench/busy_window_bench.sh [BUILD_DIR]    (default: build of this tree)
#   CASES      which cases (default: decoding loading committing exporting)
#   SCREEN     Xvfb screen (default 1280x800x24)
#   KEEP=1     keep the work folder and print where it is
# Prints one line per case and exits 1 when a target is missed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
self=$repo/bench/$(basename "${BASH_SOURCE[0]}")
build=$(cd "${1:-$repo/build}" && pwd)
cases=${CASES:-decoding loading committing exporting}
screen=${SCREEN:-1280x800x24}

if [ "${BUSY_BENCH_INSIDE:-}" != 1 ]; then
    for tool in xvfb-run xdotool convert python3; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "busy_window_bench: $tool is missing (bash scripts/setup.sh installs it)" >&2
            exit 1
        fi
    done
    if [ ! -x "$build/inkloom" ]; then
        echo "busy_window_bench: $build/inkloom not found; build first" >&2
        exit 1
    fi
    work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-busy-bench-XXXXXX")
    if [ "${KEEP:-0}" = 1 ]; then
        echo "busy_window_bench: work folder $work"
    else
        trap 'rm -rf "$work"' EXIT
    fi
    # One noise picture (slow to decode and to encode), linked into each cell.
    convert -size 4096x4096 xc: +noise Random "PNG24:$work/noise.png"
    # A small JPEG whose frame header says 11000 x 11000: ImageMagick draws
    # a page of it for seconds.
    convert -size 16x16 xc:gray -quality 50 "JPEG:$work/small.jpg"
    python3 -I - "$work/small.jpg" "$work/huge.jpg" <<'PYTHON'
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
i = 2
while data[i + 1] not in (0xC0, 0xC1, 0xC2):
    i += 2 + struct.unpack(">H", data[i + 2:i + 4])[0]
data[i + 5:i + 9] = struct.pack(">HH", 11000, 11000)
open(sys.argv[2], "wb").write(data)
PYTHON
    echo "busy_window_bench: screen $screen, $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '%-12s %10s %8s %s\n' case busy_with sigterm verdict
    status=0
    for c in $cases; do
        mkdir -p "$work/$c"
        python3 - "$work/$c" "$work/noise.png" "$c" "$work/huge.jpg" <<'PYTHON'
import json, os, sys
folder, noise, case, huge = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4]
side = 6 if case == "decoding" else 1
pages = 4 if case == "exporting" else 1
panels, images, cells = [], {}, []
for i in range(1, side * side + 1):
    pid = "p%d" % i
    path = os.path.join(folder, "panel_%d.png" % i)
    os.link(noise, path)
    panels.append({"panel_id": pid, "panel_number": i, "description": "noise"})
    images[pid] = {"url": "file://" + path, "width": 4096, "height": 4096, "seed": 1, "prompt": "bench"}
    x, y = (i - 1) % side, (i - 1) // side
    cells.append({"panel_id": pid, "panel_number": i,
                  "layout_cell": {"x": x / side, "y": y / side, "w": 1 / side, "h": 1 / side}})
script_pages = [{"page_number": 1, "layout_type": 0, "panels": panels}]
layouts = [{"page_number": 1, "pattern_id": "bench", "width": 2480, "height": 3508, "panels": cells}]
if case == "exporting":
    script_pages, layouts = [], []
    for n in range(1, pages + 1):
        pid = "p%d" % n
        path = os.path.join(folder, "huge_%d.jpg" % n)
        os.link(huge, path)
        images[pid] = {"url": "file://" + path, "width": 11000, "height": 11000, "seed": 1, "prompt": "bench"}
        script_pages.append({"page_number": n, "layout_type": 0,
                             "panels": [{"panel_id": pid, "panel_number": 1, "description": "huge"}]})
        layouts.append({"page_number": n, "pattern_id": "splash-page", "width": 2480, "height": 3508,
                        "panels": [{"panel_id": pid, "panel_number": 1,
                                    "layout_cell": {"x": 0, "y": 0, "w": 1, "h": 1}}]})
    images = {k: v for k, v in images.items() if k.startswith("p") and v["url"].endswith(".jpg")}
state = {"story_idea": "busy window bench",
         "script": {"title": "Bench", "pages": script_pages},
         "panel_images": images,
         "page_layouts": layouts,
         "page_size": 0, "workflow": {"current_step": 7, "completed_steps": [0, 1, 2, 3, 4, 5, 6]}}
with open(os.path.join(folder, "gui_project.comic.json"), "w") as f:
    json.dump({"schemaVersion": 1, "assetCacheDir": "assets", "state": state}, f)
PYTHON
        # One X server per case: nothing of one run reaches the next.
        (cd "$work/$c" && BUSY_BENCH_INSIDE=1 xvfb-run -a -s "-r -noreset -screen 0 $screen" \
            bash "$self" "$build" "$c") || status=1
    done
    exit $status
fi

# Inside xvfb-run, in the case's folder: one case.
case_name=$2
# The helpers are POSIX sh, written for a shell that goes on after a failed command.
set +euo pipefail
. "$repo/tests/support/window_session.sh"

# The panel editor asked to open the panel (Draw on its card in the Panels
# screen, once the card's picture shows: it moves the card's buttons).
draw_on_the_panel() {
    key alt+4
    wait_screen Panels
    wait_box panel_card_img_p1
    click btn_panel_draw
}

start_window "$build/inkloom" gui
wait_window
wait_box field_idea
key ctrl+o
wait_status 'Opened project'
case $case_name in
    decoding)
        key alt+5
        wait_screen Layout
        wait_until '[ "$(record_line decodes)" -gt 0 ]' 'decodes in flight'
        busy="$(record_line decodes) decodes"
        ;;
    loading)
        draw_on_the_panel
        wait_until '[ "$(record_line editor)" = loading ]' 'the editor loading'
        busy="loading"
        ;;
    exporting)
        key ctrl+e
        wait_until 'descendants "$pid" | grep -qE " (magick|convert)$"' 'ImageMagick drawing a page'
        busy="drawing"
        ;;
    committing)
        draw_on_the_panel
        wait_box EditorCanvas
        set -- $(box EditorCanvas)
        cx=$(( $3 + $5 / 2 )); cy=$(( $4 + $6 / 2 )); r=$(( $6 / 4 ))
        drag $((cx - r)) $cy $((cx + r)) $cy
        key ctrl+s
        wait_until '[ "$(record_line editor)" = saving ]' 'the edit being written'
        busy="saving"
        ;;
    *) echo "busy_window_bench: no case $case_name" >&2; exit 1 ;;
esac

below=$(descendants "$pid")
t0=$(date +%s%N)
kill -TERM "$pid"
code=0
wait "$pid" || code=$?
term_ms=$(( ($(date +%s%N) - t0) / 1000000 ))
left=
for c in $(echo "$below" | awk '{ print $1 }'); do
    name=$(echo "$below" | awk -v c="$c" '$1 == c { print $2; exit }')
    if runs_as "$c" "$name"; then left="$left $name"; kill -KILL "$c" 2>/dev/null || true; fi
done
verdict=ok
[ "$term_ms" -le 2000 ] || verdict=MISSED
[ "$code" = 0 ] || verdict="MISSED (status $code)"
grep -q "GUI session ended" out.txt || verdict="MISSED (no \"GUI session ended\")"
[ -z "$left" ] || verdict="MISSED (left:$left)"
printf '%-12s %10s %8s %s\n' "$case_name" "$busy" "${term_ms}ms" "$verdict"
[ "$verdict" = ok ]
