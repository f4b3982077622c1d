#!/usr/bin/env bash
# Takes a story idea to a finished comic without any service key: the
# console's offline pipeline (placeholder script of 12 one-panel pages,
# placeholder panels, automatic layout) exported as PDF, CBZ and a zip of PNG
# pages, and the project saved beside them.
# No image service is reachable offline and the program's own placeholder
# panels are plain white, so before the export the demo draws its own
# stand-in picture over each placeholder file with ImageMagick: a tinted
# card with its page and panel number and the first words of its
# description, so that the pages show how the panels were laid out.
# Usage: scripts/demo.sh [STORY_IDEA]
#   INKLOOM  the program to run (default: build/inkloom of this tree)
#   OUT_DIR  where the files go (default: ./out)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${INKLOOM:-$repo/build/inkloom}
out_dir=${OUT_DIR:-./out}
idea=${1:-A lighthouse keeper befriends a storm}
# One console line per command: a line break in the idea must not start another.
idea=${idea//$'\r'/ }
idea=${idea//$'\n'/ }

if [ ! -x "$program" ]; then
    echo "demo: $program not found; build first (cmake -S . -B build -G Ninja && cmake --build build)" >&2
    exit 1
fi
if command -v magick >/dev/null 2>&1; then
    image_tool=magick
elif command -v convert >/dev/null 2>&1; then
    image_tool=convert
else
    echo "demo: ImageMagick is missing (bash scripts/setup.sh installs it)" >&2
    exit 1
fi
font=
for candidate in /usr/share/fonts/Adwaita/AdwaitaSans-Regular.ttf \
    /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf; do
    if [ -f "$candidate" ]; then
        font=$candidate
        break
    fi
done
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
case $out_dir in
    *$'\n'* | *$'\r'*) echo "demo: the output folder's path must not hold a line break" >&2; exit 1 ;;
esac
log=$out_dir/demo-console.log
: >"$log"
# Saving a project makes an "assets" folder beside it for the images a
# later session downloads or edits; the demo makes none, so an empty one it
# made itself is removed at the end.
assets_made_here=true
[ ! -e "$out_dir/assets" ] || assets_made_here=false
# The placeholder panels of an earlier run, which its project pointed at:
# once this run's project points at its own, they are removed (only a
# folder that holds nothing but the console's placeholder panels, which the
# demo then drew over; anything else put there keeps it).
earlier_panels=()
for folder in "$out_dir"/comic-local-panels-*; do
    [ -d "$folder" ] && [ ! -L "$folder" ] && earlier_panels+=("$folder")
done

# Runs the console on the given commands, one per line, with the keys unset
# so that the run stays offline whatever the environment holds. The
# placeholder panels, which the saved project points at, are kept beside the
# other files (the console makes them under TMPDIR).
console() {
    local status=0
    printf '%s\n' "$@" quit |
        env -u DEEPSEEK_API_KEY -u FAL_API_KEY TMPDIR="$out_dir" "$program" tui >>"$log" 2>&1 || status=$?
    # Read from a pipe, the console ends with status 1 when a command failed.
    if [ "$status" != 0 ] || grep -q '> error: ' "$log"; then
        echo "demo: a console command failed; the console's output is in $log:" >&2
        grep -e '> error: ' -e '^Error: ' "$log" >&2 || true
        exit 1
    fi
}

# Twelve one-panel script pages, which the layout puts on two pages of two
# patterns.
console "set idea $idea" "generate script local 12" "generate panels local" "layout auto" \
    "saveas $out_dir/comic.json"

# The stand-in pictures, drawn over the placeholder files the project points
# at, each in its cell's proportions so the export's stretching keeps the
# lettering upright.
if ! python3 - "$image_tool" "$font" "$out_dir/comic.json" <<'PYTHON'; then
import colorsys, json, os, subprocess, sys

tool, font, project = sys.argv[1:4]
folder = os.path.dirname(project)
with open(project, encoding="utf-8") as f:
    state = json.load(f)["state"]
descriptions = {panel["panel_id"]: panel["description"]
                for page in state["script"]["pages"] for panel in page["panels"]}
cards = [(layout, number, cell)
         for layout in state["page_layouts"]
         for number, cell in enumerate(layout["panels"], 1)]

def text(words):
    # ImageMagick reads "%" escapes and backslashes in the text, and a
    # leading "@" as a file name: all of them stay plain text here.
    words = words.replace("\\", "\\\\").replace("%", "%%")
    return words.lstrip("@") or " "

def colour(hue, saturation, value):
    r, g, b = colorsys.hsv_to_rgb(hue, saturation, value)
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))

font_args = ["-font", font] if font else []
runs = []
for i, (layout, number, placed) in enumerate(cards):
    path = state["panel_images"][placed["panel_id"]]["url"][len("file://"):]
    if not os.path.isabs(path):
        path = os.path.join(folder, path)
    cell = placed["layout_cell"]
    aspect = (cell["w"] * layout["width"]) / max(cell["h"] * layout["height"], 1)
    w, h = (1024, max(round(1024 / aspect), 64)) if aspect >= 1 else (max(round(1024 * aspect), 64), 1024)
    side = min(w, h)
    hue = i / len(cards)
    tint, edge, ink = colour(hue, 0.30, 0.97), colour(hue, 0.55, 0.70), colour(hue, 0.75, 0.30)
    words = descriptions.get(placed["panel_id"], "").split()
    caption = " ".join(words[:6]) + (" ..." if len(words) > 6 else "")
    border = max(side // 40, 4)
    args = [tool, "-size", "%dx%d" % (w, h), "xc:" + tint,
            "-fill", "none", "-stroke", edge, "-strokewidth", str(border),
            "-draw", "rectangle %d,%d %d,%d" % (border, border, w - 1 - border, h - 1 - border),
            "-stroke", "none", "-fill", ink, *font_args, "-gravity", "north",
            "-pointsize", str(round(side * 0.08)), "-annotate", "+0+%d" % round(h * 0.12),
            "Page %d" % layout["page_number"],
            "-pointsize", str(round(side * 0.18)), "-annotate", "+0+%d" % round(h * 0.12 + side * 0.11),
            "Panel %d" % number,
            "(", "-size", "%dx%d" % (round(w * 0.8), round(h * 0.3)), "+pointsize", "-background", "none",
            "-fill", ink,
            *font_args, "-gravity", "center", "caption:" + text(caption), ")",
            "-gravity", "south", "-geometry", "+0+%d" % round(h * 0.1), "-composite",
            "PNG24:" + path + ".demo.png"]
    runs.append((subprocess.Popen(args, stderr=subprocess.PIPE), path))
failed = False
for run, path in runs:
    _, err = run.communicate()
    if run.returncode != 0:
        sys.stderr.write("demo: drawing %s failed: %s" % (path, err.decode(errors="replace")))
        failed = True
        continue
    os.replace(path + ".demo.png", path)
sys.exit(1 if failed else 0)
PYTHON
    echo "demo: the stand-in panel pictures could not be drawn" >&2
    exit 1
fi

console "open $out_dir/comic.json" \
    "export pdf $out_dir/comic.pdf" \
    "export cbz $out_dir/comic.cbz" \
    "export png $out_dir/comic-pages.zip" \
    "saveas $out_dir/comic.json"
for file in comic.pdf comic.cbz comic-pages.zip comic.json; do
    if [ ! -s "$out_dir/$file" ]; then
        echo "demo: $out_dir/$file was not written; the console's output is in $log" >&2
        exit 1
    fi
done

if $assets_made_here; then
    rmdir "$out_dir/assets" 2>/dev/null || true
fi
for folder in ${earlier_panels[@]+"${earlier_panels[@]}"}; do
    only_panels=true
    for entry in "$folder"/* "$folder"/.[!.]* "$folder"/..?*; do
        [ -e "$entry" ] || [ -L "$entry" ] || continue
        name=${entry##*/}
        if [ -L "$entry" ] || [ ! -f "$entry" ] || [[ $name != panel_[0-9][0-9][0-9]_*.png ]]; then
            only_panels=false
            break
        fi
    done
    if $only_panels; then
        rm -f -- "$folder"/panel_[0-9][0-9][0-9]_*.png
        rmdir -- "$folder" 2>/dev/null || true
    fi
done

echo "Story idea: $idea"
echo "PDF written to $out_dir/comic.pdf"
echo "CBZ written to $out_dir/comic.cbz"
echo "PNG pages written to $out_dir/comic-pages.zip"
echo "Project saved to $out_dir/comic.json"
