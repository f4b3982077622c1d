#!/usr/bin/env bash
# Times the program's export of a 20-page, 84-panel A4 comic against a plain
# script that does only the unavoidable work, all in one hyperfine run, and
# prints the ratios of wall time and CPU time (user + system, children
# included).
#
# The comic is built offline: twelve photo-like 1024 x 1024 panel images (as
# the image service sends them) and a project file whose pages hold four or
# five panels each. The plain script draws each page with one ImageMagick call
# (resizing and composing that page's panels in the one call), one page
# after another, then makes the PDF with one img2pdf; for CBZ each page goes
# straight to JPEG and python3's zipfile stores the pages.
#
# Usage: bench/export_bench.sh [RUNS]     (default 3 runs of each command)
#   INKLOOM   the program (default: build/inkloom of this tree)
#   KEEP=1    keep the work folder and print where it is
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${INKLOOM:-$repo/build/inkloom}
runs=${1:-3}
for tool in hyperfine img2pdf python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "export_bench: $tool is missing (bash scripts/setup.sh installs it)" >&2
        exit 1
    fi
done
# ImageMagick as the program runs it: magick when there is one, else convert.
im=$(command -v magick || command -v convert || true)
if [ -z "$im" ]; then
    echo "export_bench: ImageMagick is missing (bash scripts/setup.sh installs it)" >&2
    exit 1
fi
im=${im##*/}
if [ ! -x "$program" ]; then
    echo "export_bench: $program not found; build first" >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-export-bench-XXXXXX")
if [ "${KEEP:-0}" = 1 ]; then
    echo "export_bench: work folder $work"
else
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/images" "$work/out" "$work/plain"

echo "export_bench: making the panel images and the project in $work"
seq 1 12 | xargs -P "$(nproc)" -I{} \
    "$im" -seed {} -size 1024x1024 plasma:fractal -blur 0x1 -quality 92 "$work/images/panel_{}.jpg"

# The project file, and the plain script's page commands from the same cells.
python3 - "$work" "$im" <<'PYTHON'
import json, os, sys

work, im = sys.argv[1], sys.argv[2]
W, H = 2480, 3508                      # A4 at 300 dpi, as the export draws it
GRID = [(0.02, 0.02, 0.47, 0.47), (0.51, 0.02, 0.47, 0.47),
        (0.02, 0.51, 0.47, 0.47), (0.51, 0.51, 0.47, 0.47)]
FIVE = [(0.02, 0.02, 0.47, 0.3), (0.51, 0.02, 0.47, 0.3), (0.02, 0.34, 0.96, 0.3),
        (0.02, 0.66, 0.47, 0.32), (0.51, 0.66, 0.47, 0.32)]
pages, layouts, images = [], [], {}
number = 0
for p in range(20):
    cells = FIVE if p % 5 == 4 else GRID        # 16 pages of 4 panels, 4 of 5: 84 panels
    panels, placed = [], []
    for k, cell in enumerate(cells):
        number += 1
        pid = "panel_%03d" % number
        panels.append({"panel_id": pid, "panel_number": k + 1})
        placed.append({"panel_id": pid, "panel_number": k + 1,
                       "layout_cell": dict(zip("xywh", cell))})
        images[pid] = {"url": "file://%s/images/panel_%d.jpg" % (work, (number - 1) % 12 + 1),
                       "width": 1024, "height": 1024, "seed": number, "prompt": "bench"}
    pages.append({"page_number": p + 1, "layout_type": 0, "panels": panels})
    layouts.append({"page_number": p + 1, "pattern_id": "bench", "panels": placed,
                    "width": W, "height": H})
state = {"story_idea": "export bench", "script": {"title": "Bench", "pages": pages},
         "panel_images": images, "page_layouts": layouts, "page_size": 0}
with open(os.path.join(work, "project.json"), "w") as f:
    json.dump({"schemaVersion": 1, "assetCacheDir": "assets", "state": state}, f)

# The cell arithmetic of the export: single-precision products, truncated,
# a 4-pixel gutter on every side.
import struct
def f32(v):
    return struct.unpack("f", struct.pack("f", v))[0]
def px(frac, side):
    return int(f32(f32(frac) * side))

def page_words(layout):
    words = ["-size", "%dx%d" % (W, H), "xc:white"]
    for panel in layout["panels"]:
        c = panel["layout_cell"]
        x, y = px(c["x"], W) + 4, px(c["y"], H) + 4
        w, h = px(c["w"], W) - 8, px(c["h"], H) - 8
        src = images[panel["panel_id"]]["url"][len("file://"):]
        words += ["(", src, "-resize", "%dx%d!" % (w, h), ")", "-geometry", "+%d+%d" % (x, y), "-composite"]
    return words

def quoted(word):
    return "'" + word.replace("'", "'\\''") + "'"

plain = os.path.join(work, "plain")
pdf = ["#!/bin/sh", "set -e", "d=%s" % quoted(plain)]
cbz = ["#!/bin/sh", "set -e", "d=%s" % quoted(plain), "rm -rf \"$d/cbz\"; mkdir \"$d/cbz\""]
for i, layout in enumerate(layouts):
    words = " ".join(quoted(w) for w in page_words(layout))
    pdf.append("%s %s \"PNG24:$d/page_%03d.png\"" % (im, words, i + 1))
    cbz.append("%s %s -quality 90 \"$d/cbz/page_%03d.jpg\"" % (im, words, i + 1))
pdf.append("img2pdf --imgsize 300dpix300dpi -o \"$d/plain.pdf\" " +
           " ".join("\"$d/page_%03d.png\"" % (i + 1) for i in range(len(layouts))))
cbz.append("printf '<ComicInfo><PageCount>20</PageCount></ComicInfo>\\n' > \"$d/cbz/ComicInfo.xml\"")
cbz.append("python3 -c 'import os,sys,zipfile\n"
           "z=zipfile.ZipFile(sys.argv[1],\"w\")\n"
           "for n in sorted(os.listdir(sys.argv[2])): z.write(os.path.join(sys.argv[2],n),n)' "
           "\"$d/plain.cbz\" \"$d/cbz\"")
for name, lines in (("plain_pdf.sh", pdf), ("plain_cbz.sh", cbz)):
    with open(os.path.join(work, name), "w") as f:
        f.write("\n".join(lines) + "\n")
PYTHON

# The program's console, offline: open the project, export it, quit. A
# failed command ends it with status 1, which stops hyperfine.
cat > "$work/inkloom_export.sh" <<EOF
#!/bin/sh
printf 'open %s\nexport %s %s\nquit\n' "$work/project.json" "\$1" "$work/out/comic.\$1" |
    env -u DEEPSEEK_API_KEY -u FAL_API_KEY "$program" tui > "$work/out/console-\$1.log"
EOF

hyperfine --runs "$runs" --export-json "$work/times.json" \
    -n "inkloom export pdf" "sh '$work/inkloom_export.sh' pdf" \
    -n "plain script pdf" "sh '$work/plain_pdf.sh'" \
    -n "inkloom export cbz" "sh '$work/inkloom_export.sh' cbz" \
    -n "plain script cbz" "sh '$work/plain_cbz.sh'"

python3 - "$work/times.json" <<'PYTHON'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
print()
print("format  wall (export / plain)         CPU (export / plain)")
for fmt in ("pdf", "cbz"):
    mine, plain = results["inkloom export " + fmt], results["plain script " + fmt]
    wall = mine["mean"] / plain["mean"]
    cpu_mine = mine["user"] + mine["system"]
    cpu_plain = plain["user"] + plain["system"]
    print("%-6s  %5.1f s / %5.1f s = %.2f     %6.1f s / %6.1f s = %.2f" %
          (fmt, mine["mean"], plain["mean"], wall, cpu_mine, cpu_plain, cpu_mine / cpu_plain))
print("targets: wall at most 0.35, CPU at most 1.05 (on an 8-core machine)")
PYTHON
