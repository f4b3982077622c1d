#!/usr/bin/env bash
# Memory of inkloom's window while the Layout screen pages through a large
# comic: a 600-panel project (100 pages of 6 panels, photo-like 1024 x 1024
# panel images) is opened in the real window under Xvfb, every page is shown
# in turn, and the program's resident memory (VmRSS of /proc) is printed at
# the start, along the way and at the end, with its peak (VmHWM).
#
# The window is steered by its element box record (INKLOOM_ELEMENT_BOXES):
# for each page a cell of the page wireframe is clicked (the cell's panel
# card appears in the record), then the page's "next" button (the card
# goes): so every page has been drawn before the next is asked for. Each
# click holds the button until the record shows its effect (at most 60 s).
#
# Usage: bench/texture_memory.sh [PAGES]    (default 100 pages)
#   INKLOOM     the program (default: build/inkloom of this tree)
#   SCREEN      the Xvfb screen, default 1920x1080
#   KEEP=1      keep the work folder and print where it is
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${INKLOOM:-$repo/build/inkloom}
pages=${1:-100}
screen=${SCREEN:-1920x1080}
for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "texture_memory: $tool is missing (bash scripts/setup.sh installs it)" >&2
        exit 1
    fi
done
im=$(command -v magick || command -v convert || true)
if [ -z "$im" ]; then
    echo "texture_memory: ImageMagick is missing (bash scripts/setup.sh installs it)" >&2
    exit 1
fi
if [ ! -x "$program" ]; then
    echo "texture_memory: $program not found; build first" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-texture-memory-XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    echo "texture_memory: work folder $work"
else
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/images"

echo "texture_memory: making 24 panel images and a project of $pages pages in $work"
seq 1 24 | xargs -P "$(nproc)" -I{} \
    "$im" -seed {} -size 1024x1024 plasma:fractal -blur 0x1 -quality 92 "$work/images/panel_{}.jpg"

python3 - "$work" "$pages" <<'PYTHON'
import json, os, sys
work, page_count = sys.argv[1], int(sys.argv[2])
W, H = 2480, 3508
CELLS = [(0.02, 0.02, 0.47, 0.3), (0.51, 0.02, 0.47, 0.3), (0.02, 0.34, 0.96, 0.3),
         (0.02, 0.66, 0.3, 0.32), (0.35, 0.66, 0.3, 0.32), (0.68, 0.66, 0.3, 0.32)]
pages, layouts, images = [], [], {}
number = 0
for p in range(page_count):
    panels, placed = [], []
    for k, cell in enumerate(CELLS):
        number += 1
        pid = "panel_%03d" % number
        panels.append({"panel_id": pid, "panel_number": k + 1, "description": "Panel %d" % number})
        placed.append({"panel_id": pid, "panel_number": k + 1, "layout_cell": dict(zip("xywh", cell))})
        images[pid] = {"url": "file://%s/images/panel_%d.jpg" % (work, (number - 1) % 24 + 1),
                       "width": 1024, "height": 1024, "seed": number, "prompt": "memory bench"}
    pages.append({"page_number": p + 1, "layout_type": 0, "panels": panels})
    layouts.append({"page_number": p + 1, "pattern_id": "bench", "panels": placed, "width": W, "height": H})
state = {"story_idea": "texture memory bench", "script": {"title": "Bench", "pages": pages},
         "panel_images": images, "page_layouts": layouts, "page_size": 0,
         "workflow": {"current_step": 7, "completed_steps": [0, 1, 2, 3, 4, 5, 6]}}
with open(os.path.join(work, "gui_project.comic.json"), "w") as f:
    json.dump({"schemaVersion": 1, "assetCacheDir": "assets", "state": state}, f)
PYTHON

cat > "$work/session.sh" <<'SESSION'
set -u
program=$1 pages=$2
boxes=$PWD/boxes.txt
INKLOOM_ELEMENT_BOXES=$boxes "$program" gui > out.txt 2> err.txt &
pid=$!
rss() { awk '/^VmRSS/ {print int($2 / 1024)}' /proc/$pid/status; }
peak() { awk '/^VmHWM/ {print int($2 / 1024)}' /proc/$pid/status; }
fail() { echo "texture_memory: $*" >&2; kill -TERM $pid; wait $pid; exit 1; }
# Waits (at most the given tenths of a second) until the shell test holds.
wait_for() { limit=$1; shift; n=0; until "$@"; do n=$((n+1)); [ $n -lt "$limit" ] || return 1; sleep 0.1; done; }
has() { [ -s "$boxes" ] && grep -q "$1" "$boxes"; }
lacks() { [ -s "$boxes" ] && ! grep -q "$1" "$boxes"; }
box() { awk -v l="$1" '$1 == l && $2 == "0" {print $3, $4, $5, $6; exit}' "$boxes"; }
# Presses the left button at (x, y) and holds it until the shell test holds
# (a frame has read the press). A press that comes in the very frame of the
# release before is not seen as one: it is let go and made again, for at
# most about 60 s in all.
press_until() {
    x=$1 y=$2; shift 2
    for try in $(seq 1 20); do
        xdotool mousemove "$x" "$y" mousedown 1
        wait_for 30 "$@"; seen=$?
        xdotool mouseup 1
        sleep 0.1
        [ $seen = 0 ] && return 0
    done
    return 1
}
key_until() { k=$1; shift; xdotool keydown "$k"; wait_for 600 "$@"; r=$?; xdotool keyup "$k"; return $r; }

wait_for 600 has '^screen ' || fail "no window record"
key_until ctrl+o has '^status Opened project' || fail "the project did not open"
echo "start $(rss)"
key_until 5 has '^screen Layout' || fail "the Layout screen did not open"
wait_for 600 has '^LayoutWireframe 0 ' || fail "no page wireframe"
wait_for 600 has '^btn_layout_next 0 ' || fail "no next button"
read -r wx wy ww wh <<< "$(box LayoutWireframe)"
# A point inside the page's first cell (the page is fitted into the slot).
cell=$(python3 -c "
x, y, w, h = map(float, '$wx $wy $ww $wh'.split()); a = 2480 / 3508
pw = min(w - 16, (h - 16) * a); ph = pw / a
print(int(x + (w - pw) / 2 + pw * 0.25), int(y + (h - ph) / 2 + ph * 0.15))")
read -r cx cy <<< "$cell"
read -r nx ny nw nh <<< "$(box btn_layout_next)"
nx=${nx%.*} ny=${ny%.*} nw=${nw%.*} nh=${nh%.*}
for page in $(seq 1 "$pages"); do
    press_until "$cx" "$cy" has '^LayoutPanelInfo ' || fail "page $page: the cell click was not seen"
    if [ "$page" -lt "$pages" ]; then
        press_until $((nx + nw / 2)) $((ny + nh / 2)) lacks '^LayoutPanelInfo ' || fail "page $page: next was not seen"
    fi
    case $page in 1|10|20|50|$pages) echo "page $page $(rss)" ;; esac
done
echo "peak $(peak)"
kill -TERM $pid
wait $pid
SESSION

cd "$work"
xvfb-run -a -s "-noreset -screen 0 ${screen}x24" bash "$work/session.sh" "$program" "$pages" | tee "$work/rss.txt"
python3 - "$work/rss.txt" "$pages" <<'PYTHON'
import sys
rows = {}
for line in open(sys.argv[1]):
    words = line.split()
    if words:
        rows[" ".join(words[:-1])] = words[-1]
print()
print("RSS of the window (MB): with the project open %s, after page 20 %s, after all %s pages %s, peak %s" %
      (rows.get("start", "?"), rows.get("page 20", "?"), sys.argv[2], rows.get("page " + sys.argv[2], "?"),
       rows.get("peak", "?")))
print("target: under 400 MB after paging through a 600-panel project")
PYTHON
