#!/usr/bin/env bash
# Times the program's export of a 20-page, 84-panel A4 comic of photo-like
# panels against a plain parallel script of the same commands, and prints
# the ratios of wall time and CPU time (user + system, children included).
#
# The comic is built offline: twelve photo-like 1024 x 1024 panel images (as
# the image service sends them) and a project file whose pages hold four or
# five panels each. The plain script runs, for each page, the ImageMagick
# call the program makes (resizing and composing that page's panels in one
# call, with the program's thread cap and GLIBC_TUNABLES), as many pages at
# once as the program draws (xargs -P), but leaves the page encoding at
# ImageMagick's defaults: PNG at its default zlib level, JPEG at quality 90
# (which keeps the chroma whole). Then one img2pdf for the PDF (at its
# defaults, which decode every page to look for an EXIF orientation; the
# program's pages have none and it tells img2pdf so, and it gives img2pdf
# the same malloc settings as ImageMagick), or python3's zipfile
# for the CBZ, as the program does. Runs of the program and of the
# script alternate, so that a busy machine weighs on both alike; each
# format's timed runs follow an untimed run of each command.
#
# Checked on the way: the program's pages are pixel for pixel the plain
# script's (compare -metric AE over the pages of a PNG export and over the
# CBZ's JPEG pages), and its CBZ pages' JPEG chroma sampling is printed (1x1,
# whole, at quality 90, as the plain script's).
#
# Usage: bench/export_bench.sh [RUNS]     (default 3 runs of each command)
#   INKLOOM   the program (default: build/inkloom of this tree)
#   KEEP=1    keep the work folder and print where it is
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program=${INKLOOM:-$repo/build/inkloom}
runs=${1:-3}
for tool in img2pdf python3 xargs unzip identify compare; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "export_bench: $tool is missing (bash scripts/setup.sh installs it)" >&2
        exit 1
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "export_bench: /usr/bin/time is missing (Debian package time)" >&2
    exit 1
fi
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

# As the program draws pages: as many at once as there are cores (at most 8
# and at most the pages), the cores left over as ImageMagick threads.
cores=$(nproc)
pages=20
workers=$(( cores < 8 ? cores : 8 ))
workers=$(( workers < pages ? workers : pages ))
threads=$(( cores / workers )); [ "$threads" -ge 1 ] || threads=1
# The GLIBC_TUNABLES the program gives each of its ImageMagick calls.
tunables="glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=33554432:glibc.malloc.top_pad=268435456"

echo "export_bench: making the panel images and the project in $work"
seq 1 12 | xargs -P "$cores" -I{} \
    "$im" -seed {} -size 1024x1024 plasma:fractal -blur 0x1 -quality 92 "$work/images/panel_{}.jpg"

# The project file, and the plain script's page commands from the same cells.
python3 - "$work" "$im" "$threads" "$pages" <<'PYTHON'
import json, os, sys

work, im, threads, page_count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
W, H = 2480, 3508                      # A4 at 300 dpi, as the export draws it
GRID = [(0.02, 0.02, 0.47, 0.47), (0.51, 0.02, 0.47, 0.47),
        (0.02, 0.51, 0.47, 0.47), (0.51, 0.51, 0.47, 0.47)]
FIVE = [(0.02, 0.02, 0.47, 0.3), (0.51, 0.02, 0.47, 0.3), (0.02, 0.34, 0.96, 0.3),
        (0.02, 0.66, 0.47, 0.32), (0.51, 0.66, 0.47, 0.32)]
pages, layouts, images = [], [], {}
number = 0
for p in range(page_count):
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

# The program's call for a page of JPEG panels (read as possibly CMYK, so
# turned into sRGB), without its own encoding settings.
def page_words(layout):
    words = [im, "-limit", "thread", threads, "-size", "%dx%d" % (W, H), "xc:white"]
    for panel in layout["panels"]:
        c = panel["layout_cell"]
        x, y = px(c["x"], W) + 4, px(c["y"], H) + 4
        w, h = px(c["w"], W) - 8, px(c["h"], H) - 8
        src = images[panel["panel_id"]]["url"][len("file://"):]
        words += ["(", src, "-resize", "%dx%d!" % (w, h), "-colorspace", "sRGB", ")",
                  "-geometry", "+%d+%d" % (x, y), "-composite"]
    return words

def quoted(word):
    return "'" + word.replace("'", "'\\''") + "'"

plain = os.path.join(work, "plain")
os.makedirs(os.path.join(plain, "cbz"), exist_ok=True)
# One small sh script per page and format: the page's whole command.
for fmt in ("pdf", "cbz"):
    folder = os.path.join(work, "pages_" + fmt)
    os.makedirs(folder, exist_ok=True)
    for i, layout in enumerate(layouts):
        if fmt == "pdf":
            tail = ["PNG24:%s/page_%03d.png" % (plain, i + 1)]
        else:
            tail = ["-depth", "8", "-quality", "90", "JPEG:%s/cbz/page_%03d.jpg" % (plain, i + 1)]
        with open(os.path.join(folder, "page_%03d.sh" % (i + 1)), "w") as f:
            f.write(" ".join(quoted(w) for w in page_words(layout) + tail) + "\n")
PYTHON

page_list=$(seq -f "$work/plain/page_%03g.png" 1 "$pages" | tr '\n' ' ')
cat > "$work/plain_pdf.sh" <<EOF
#!/bin/sh
set -e
export GLIBC_TUNABLES='$tunables'
ls '$work/pages_pdf/'*.sh | xargs -P $workers -n 1 sh
unset GLIBC_TUNABLES
img2pdf --imgsize 300dpix300dpi -o '$work/plain/plain.pdf' -- $page_list
EOF
cat > "$work/plain_cbz.sh" <<EOF
#!/bin/sh
set -e
export GLIBC_TUNABLES='$tunables'
ls '$work/pages_cbz/'*.sh | xargs -P $workers -n 1 sh
unset GLIBC_TUNABLES
printf '<ComicInfo><PageCount>$pages</PageCount></ComicInfo>\n' > '$work/plain/cbz/ComicInfo.xml'
python3 -c 'import os,sys,zipfile
with zipfile.ZipFile(sys.argv[1],"w",zipfile.ZIP_DEFLATED) as z:
  for n in sorted(os.listdir(sys.argv[2])):
    z.write(os.path.join(sys.argv[2],n),n,compress_type=zipfile.ZIP_STORED if n.endswith(".jpg") else zipfile.ZIP_DEFLATED)' \
    '$work/plain/plain.cbz' '$work/plain/cbz'
EOF

# The program's console, offline: open the project, export it, quit. A
# failed command ends it with status 1.
cat > "$work/inkloom_export.sh" <<EOF
#!/bin/sh
printf 'open %s\nexport %s %s\nquit\n' "$work/project.json" "\$1" "$work/out/comic.\$2" |
    env -u DEEPSEEK_API_KEY -u FAL_API_KEY "$program" tui > "$work/out/console-\$1.log"
EOF

# One timed run: "wall user system" of the command and its children.
timed() {
    local out
    out=$(/usr/bin/time -f '%e %U %S' sh "$@" 2>&1 >/dev/null | tail -n 1)
    case $out in
        *[!0-9.\ ]*|'') echo "export_bench: run failed: $* ($out)" >&2; exit 1 ;;
    esac
    echo "$out"
}

# Unpacks the program's archive $1 into out/$2 and compares each page_NNN.$3
# with the plain script's in $4, pixel for pixel; $5 names the pages in the
# messages. Any difference ends the bench.
same_pages() {
    mkdir -p "$work/out/$2"
    unzip -q -o "$1" -d "$work/out/$2"
    for i in $(seq -f "%03g" 1 "$pages"); do
        differ=$(compare -metric AE "$4/page_$i.$3" "$work/out/$2/page_$i.$3" null: 2>&1 || true)
        if [ "$differ" != 0 ]; then
            echo "export_bench: $5 $i differs from the plain script's in $differ pixels" >&2
            exit 1
        fi
    done
}

echo "export_bench: checking the pages against the plain script's"
sh "$work/plain_pdf.sh"
sh "$work/inkloom_export.sh" png zip
same_pages "$work/out/comic.zip" png png "$work/plain" page
echo "export_bench: all $pages pages pixel for pixel the same (compare -metric AE: 0)"

echo "export_bench: $runs alternating runs of each, $workers pages at once, $threads ImageMagick thread(s) each"
: > "$work/times.txt"
# Each format's runs come together, after one untimed run of each command:
# the first run after the other format's paid seconds more of system time
# (faulting in memory the runs before had given back), whichever command it
# was. Within a format the order alternates, so that a busy machine weighs
# on both alike.
for fmt in pdf cbz; do
    timed "$work/inkloom_export.sh" "$fmt" "$fmt" > /dev/null
    timed "$work/plain_$fmt.sh" > /dev/null
    for run in $(seq 1 "$runs"); do
        if [ $((run % 2)) = 1 ]; then
            echo "$fmt inkloom $(timed "$work/inkloom_export.sh" "$fmt" "$fmt")" >> "$work/times.txt"
            echo "$fmt plain $(timed "$work/plain_$fmt.sh")" >> "$work/times.txt"
        else
            echo "$fmt plain $(timed "$work/plain_$fmt.sh")" >> "$work/times.txt"
            echo "$fmt inkloom $(timed "$work/inkloom_export.sh" "$fmt" "$fmt")" >> "$work/times.txt"
        fi
    done
done

cbz_sampling=$(unzip -p "$work/out/comic.cbz" page_001.jpg > "$work/out/page_001.jpg" &&
               identify -format '%[jpeg:sampling-factor]' "$work/out/page_001.jpg")
# The CBZ's pages decode to the plain script's pixels (its Huffman tables
# may differ: the program writes libjpeg's standard ones).
same_pages "$work/out/comic.cbz" cbz jpg "$work/plain/cbz" "CBZ page"
echo "export_bench: all $pages CBZ pages decode to the plain script's pixels (compare -metric AE: 0)"

python3 - "$work" "$cbz_sampling" <<'PYTHON'
import os, statistics, sys
work, sampling = sys.argv[1], sys.argv[2]
runs = {}
for line in open(os.path.join(work, "times.txt")):
    fmt, who, wall, user, system = line.split()
    runs.setdefault((fmt, who), []).append((float(wall), float(user) + float(system)))
def size(path):
    return os.path.getsize(os.path.join(work, path)) / 1e6
print()
print("format  wall, median (export / plain)    CPU, median (export / plain)")
for fmt in ("pdf", "cbz"):
    mine, plain = runs[(fmt, "inkloom")], runs[(fmt, "plain")]
    wm, wp = statistics.median(w for w, _ in mine), statistics.median(w for w, _ in plain)
    cm, cp = statistics.median(c for _, c in mine), statistics.median(c for _, c in plain)
    print("%-6s  %5.1f s / %5.1f s = %.2f        %6.1f s / %6.1f s = %.2f" % (fmt, wm, wp, wm / wp, cm, cp, cm / cp))
print("sizes: PDF %.1f MB (plain %.1f MB), CBZ %.1f MB (plain %.1f MB); CBZ JPEG chroma %s" %
      (size("out/comic.pdf"), size("plain/plain.pdf"), size("out/comic.cbz"), size("plain/plain.cbz"), sampling))
print("target: the PDF at most 0.25 of the plain script's CPU time, the CBZ at most 1.0")
PYTHON
