#!/usr/bin/env bash
# Takes a story idea to a finished comic without any service key: the
# console's offline pipeline (placeholder script, white placeholder panels,
# automatic layout) exported as PDF, CBZ and a zip of PNG pages, and the
# project saved beside them.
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
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)
case $out_dir in
    *$'\n'* | *$'\r'*) echo "demo: the output folder's path must not hold a line break" >&2; exit 1 ;;
esac
log=$out_dir/demo-console.log

# The console reads one command per line. The keys are unset so that the
# run stays offline whatever the environment holds. The placeholder panels,
# which the saved project points at, are kept beside the other files (the
# console makes them under TMPDIR).
printf '%s\n' \
    "set idea $idea" \
    "auto all local pdf $out_dir/comic.pdf 4" \
    "export cbz $out_dir/comic.cbz" \
    "export png $out_dir/comic-pages.zip" \
    "saveas $out_dir/comic.json" \
    "quit" |
    env -u DEEPSEEK_API_KEY -u FAL_API_KEY TMPDIR="$out_dir" "$program" tui >"$log" 2>&1 || status=$?

# Read from a pipe, the console ends with status 1 when a command failed.
if [ "${status:-0}" != 0 ] || grep -q '> error: ' "$log"; then
    echo "demo: a console command failed; the console's output is in $log:" >&2
    grep -e '> error: ' -e '^Error: ' "$log" >&2 || true
    exit 1
fi
for file in comic.pdf comic.cbz comic-pages.zip comic.json; do
    if [ ! -s "$out_dir/$file" ]; then
        echo "demo: $out_dir/$file was not written; the console's output is in $log" >&2
        exit 1
    fi
done

echo "Story idea: $idea"
echo "PDF written to $out_dir/comic.pdf"
echo "CBZ written to $out_dir/comic.cbz"
echo "PNG pages written to $out_dir/comic-pages.zip"
echo "Project saved to $out_dir/comic.json"
