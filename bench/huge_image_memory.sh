#!/usr/bin/env bash
# Memory of inkloom's window on a panel image of 16000 x 16000 pixels (a
# plain PNG of under a megabyte that would take 1 GB as pixels): the project
# is opened in the real window under Xvfb, the panel is shown on the Panels
# screen, the panel editor is asked to open it ("Draw") and the page is shown
# on the Layout screen. The window refuses the image by its header (the
# status line names the panel and the size) and never decodes it; the
# program's peak resident memory (VmHWM of /proc) is printed.
#
# Usage: bench/huge_image_memory.sh
#   INKLOOM     the program (default: build/inkloom of this tree)
#   SIDE        the image's side in pixels (default 16000)
#   KEEP=1      keep the work folder and print where it is
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${INKLOOM:-$repo/build/inkloom}
side=${SIDE:-16000}
for tool in xvfb-run xdotool python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "huge_image_memory: $tool is missing (bash scripts/setup.sh installs it)" >&2
        exit 1
    fi
done
if [ ! -x "$program" ]; then
    echo "huge_image_memory: $program not found; build first" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-huge-image-XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    echo "huge_image_memory: work folder $work"
else
    trap 'rm -rf "$work"' EXIT
fi

echo "huge_image_memory: making a ${side} x ${side} PNG and a project of one page in $work"
python3 - "$work" "$side" <<'PYTHON'
import json, os, struct, sys, zlib
work, side = sys.argv[1], int(sys.argv[2])
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
packer = zlib.compressobj(9)
row = b"\0" + b"\xff" * (side * 3)  # a white RGB row, no filter
body = b"".join(packer.compress(row) for _ in range(side)) + packer.flush()
with open(os.path.join(work, "huge.png"), "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", body) + chunk(b"IEND", b""))
panel = {"panel_id": "p1", "panel_number": 1, "description": "a white page as large as a wall"}
state = {"story_idea": "huge image bench",
         "script": {"title": "Bench", "pages": [{"page_number": 1, "layout_type": 0, "panels": [panel]}]},
         "panel_images": {"p1": {"url": "file://%s/huge.png" % work, "width": side, "height": side,
                                  "seed": 1, "prompt": "memory bench"}},
         "page_layouts": [{"page_number": 1, "pattern_id": "bench", "width": 2480, "height": 3508,
                           "panels": [{"panel_id": "p1", "panel_number": 1,
                                       "layout_cell": {"x": 0.02, "y": 0.02, "w": 0.96, "h": 0.96}}]}],
         "page_size": 0, "workflow": {"current_step": 7, "completed_steps": [0, 1, 2, 3, 4, 5, 6]}}
with open(os.path.join(work, "gui_project.comic.json"), "w") as f:
    json.dump({"schemaVersion": 1, "assetCacheDir": "assets", "state": state}, f)
print("huge_image_memory: huge.png takes %d KB" % (os.path.getsize(os.path.join(work, "huge.png")) // 1024))
PYTHON

cat > "$work/session.sh" <<'SESSION'
set -u
program=$1
boxes=$PWD/boxes.txt
INKLOOM_ELEMENT_BOXES=$boxes "$program" gui > out.txt 2> err.txt &
pid=$!
peak() { awk '/^VmHWM/ {print int($2 / 1024)}' /proc/$pid/status; }
fail() { echo "huge_image_memory: $*" >&2; kill -TERM $pid; wait $pid; exit 1; }
# Waits (at most the given tenths of a second) until the shell test holds.
wait_for() { limit=$1; shift; n=0; until "$@"; do n=$((n+1)); [ $n -lt "$limit" ] || return 1; sleep 0.1; done; }
has() { [ -s "$boxes" ] && grep -q "$1" "$boxes"; }
box() { awk -v l="$1" '$1 == l && $2 == "0" {print $3, $4, $5, $6; exit}' "$boxes"; }
key_until() { k=$1; shift; xdotool keydown "$k"; wait_for 600 "$@"; r=$?; xdotool keyup "$k"; return $r; }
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

wait_for 600 has '^screen ' || fail "no window record"
key_until ctrl+o has '^status Opened project' || fail "the project did not open"
key_until 4 has '^screen Panels' || fail "the Panels screen did not open"
wait_for 600 has '^status Panel p1 image failed to load' || fail "the image was not refused"
echo "status $(awk '$1 == "status" { sub(/^status /, ""); print; exit }' "$boxes")"
wait_for 600 has '^btn_panel_draw 0 ' || fail "no Draw button"
read -r dx dy dw dh <<< "$(box btn_panel_draw)"
press_until $(( ${dx%.*} + ${dw%.*} / 2 )) $(( ${dy%.*} + ${dh%.*} / 2 )) has '^status Cannot open editor' ||
    fail "the editor did not refuse the image"
echo "status $(awk '$1 == "status" { sub(/^status /, ""); print; exit }' "$boxes")"
key_until 5 has '^screen Layout' || fail "the Layout screen did not open"
wait_for 600 has '^LayoutWireframe 0 ' || fail "no page wireframe"
sleep 1  # a few drawn frames of the wireframe
echo "peak $(peak)"
kill -TERM $pid
wait $pid
SESSION

cd "$work"
xvfb-run -a -s "-noreset -screen 0 1600x1000x24" bash "$work/session.sh" "$program" | tee "$work/result.txt"
echo
echo "peak RSS of the window (MB): $(awk '$1 == "peak" { print $2 }' "$work/result.txt"); target: under 500 MB"
