#!/usr/bin/env bash
# The peak memory of the program itself while it exports, against the size
# of what it exports: inkloom's zip of PNG pages for comics of 14 and 28
# pages of noise (pages that barely compress, so the archive grows with the
# page count), and inkloom-classic's CBZ of 10 and 30 panels of noise (each
# panel its own picture). Each program runs its console offline: it opens
# the project, exports it, and before it is told to quit its peak resident
# memory is read from /proc (VmHWM of the program's own process; its child
# programs, ImageMagick and python3, are apart). The peak should not grow
# with the output: the export streams what it copies.
#
# Usage: bench/export_memory.sh
#   INKLOOM          inkloom (default: build/inkloom of this tree)
#   INKLOOM_CLASSIC  inkloom-classic (default: build/inkloom-classic)
#   KEEP=1           keep the work folder and print where it is
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${INKLOOM:-$repo/build/inkloom}
classic=${INKLOOM_CLASSIC:-$repo/build/inkloom-classic}
for tool in python3 unzip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "export_memory: $tool is missing (bash scripts/setup.sh installs it)" >&2
        exit 1
    fi
done
im=$(command -v magick || command -v convert || true)
if [ -z "$im" ]; then
    echo "export_memory: ImageMagick is missing (bash scripts/setup.sh installs it)" >&2
    exit 1
fi
for p in "$program" "$classic"; do
    if [ ! -x "$p" ]; then
        echo "export_memory: $p not found; build first" >&2
        exit 1
    fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-export-memory-XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    echo "export_memory: work folder $work"
else
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/images" "$work/out"

# Noise pictures: eight for inkloom's pages (each page draws four of them,
# stretched, so the pages stay noise), thirty for inkloom-classic (which
# archives the panel files themselves).
echo "export_memory: making the noise pictures in $work"
noise() {  # noise FIRST LAST SIDE
    seq "$1" "$2" | xargs -P "$(nproc)" -I{} "$im" -seed {} -size "$3x$3" xc:gray +noise Random \
        -define png:compression-level=1 "PNG24:$work/images/noise_{}.png"
}
noise 1 8 1200
noise 9 38 2000

# project NAME PAGES PANELS_PER_PAGE FIRST_IMAGE IMAGE_COUNT: a project file
# whose pages hold the panels in a grid, the panels showing the pictures
# FIRST_IMAGE .. FIRST_IMAGE + IMAGE_COUNT - 1 in turn.
project() {
    python3 - "$work" "$@" <<'PYTHON'
import json, os, sys
work, name = sys.argv[1], sys.argv[2]
pages, per_page, first, count = (int(v) for v in sys.argv[3:7])
cells = [(0.02, 0.02, 0.47, 0.47), (0.51, 0.02, 0.47, 0.47), (0.02, 0.51, 0.47, 0.47), (0.51, 0.51, 0.47, 0.47)]
script_pages, layouts, images = [], [], {}
number = 0
for p in range(pages):
    panels, placed = [], []
    for k in range(per_page):
        pid = "panel_%03d" % (number + 1)
        panels.append({"panel_id": pid, "panel_number": k + 1})
        x, y, w, h = cells[k % 4]
        placed.append({"panel_id": pid, "panel_number": k + 1, "layout_cell": {"x": x, "y": y, "w": w, "h": h}})
        images[pid] = {"url": "file://%s/images/noise_%d.png" % (work, first + number % count),
                       "width": 1024, "height": 1024, "seed": number, "prompt": "memory bench"}
        number += 1
    script_pages.append({"page_number": p + 1, "layout_type": 0, "panels": panels})
    layouts.append({"page_number": p + 1, "pattern_id": "bench", "panels": placed, "width": 2480, "height": 3508})
state = {"story_idea": "export memory bench", "script": {"title": "Bench", "pages": script_pages},
         "panel_images": images, "page_layouts": layouts, "page_size": 0}
with open(os.path.join(work, name + ".json"), "w") as f:
    json.dump({"schemaVersion": 1, "assetCacheDir": "assets", "state": state}, f)
PYTHON
}

project inkloom_14 14 4 1 8
project inkloom_28 28 4 1 8
project classic_10 10 1 9 30
project classic_30 30 1 9 30

# peak PROGRAM PROJECT FORMAT OUTPUT: runs the program's console, opens the
# project and exports it; once the export has answered, prints the
# program's VmHWM in kB, then tells it to quit.
peak() {
    local program=$1 project=$2 format=$3 output=$4
    local fifo="$work/console.in" log="$work/console.log"
    rm -f "$fifo" "$log"
    mkfifo "$fifo"
    env -u DEEPSEEK_API_KEY -u FAL_API_KEY "$program" tui < "$fifo" > "$log" 2>&1 &
    local pid=$!
    exec 3> "$fifo"
    printf 'open %s\nexport %s %s\n' "$project" "$format" "$output" >&3
    # The console prompts once at the start and once after each answer.
    local prompts=0
    while [ "$prompts" -lt 3 ]; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "export_memory: the console ended early:" >&2
            tail -n 5 "$log" >&2
            exit 1
        fi
        sleep 0.2
        prompts=$(grep -o 'tui> ' "$log" | wc -l)
    done
    local hwm
    hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
    printf 'quit\n' >&3
    exec 3>&-
    wait "$pid" || true
    if grep -q '^error: ' "$log"; then
        echo "export_memory: the export failed:" >&2
        grep '^error: ' "$log" >&2
        exit 1
    fi
    echo "$hwm"
}

mb() { echo $(( ($1 + 1023) / 1024 )); }
size_mb() { echo $(( ($(stat -c %s "$1") + 1048575) / 1048576 )); }

echo "export_memory: exporting"
results=()
for run in "inkloom:$program:inkloom_14:png:zip:14 pages" "inkloom:$program:inkloom_28:png:zip:28 pages" \
           "inkloom-classic:$classic:classic_10:cbz:cbz:10 panels" "inkloom-classic:$classic:classic_30:cbz:cbz:30 panels"; do
    IFS=: read -r name binary proj format ext what <<< "$run"
    out="$work/out/$proj.$ext"
    kb=$(peak "$binary" "$work/$proj.json" "$format" "$out")
    entries=$(unzip -Z1 "$out" | wc -l)
    printf '%-16s %-10s output %5s MB (%2s entries)   peak memory (VmHWM) %5s MB\n' \
        "$name" "$what" "$(size_mb "$out")" "$entries" "$(mb "$kb")"
    results+=("$(mb "$kb")")
    rm -f "$out"
done

grow_inkloom=$(( results[1] - results[0] ))
grow_classic=$(( results[3] - results[2] ))
echo
echo "growth of the peak: inkloom $grow_inkloom MB (14 -> 28 pages), inkloom-classic $grow_classic MB (10 -> 30 panels)"
echo "target: the peak does not grow with the output (within 48 MB)"
