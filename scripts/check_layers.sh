#!/usr/bin/env bash
# Checks that every include of the tree points down a floor, that only the
# console includes the console and that src/gui keeps its rooms.
# Usage: scripts/check_layers.sh [REPO_DIR]
cd "${1:-.}" || exit 2
fail=0
bad() { echo "LAYER: $*"; fail=1; }
# includes <file> <allowed-prefix-regex>: every quoted project include of the
# files under <dir> starts with one of the allowed folders.
check() {
    local dir=$1 allowed=$2
    while IFS= read -r line; do
        inc=${line#*#include \"}; inc=${inc%%\"*}
        case $inc in */*) ;; *) continue ;; esac  # raylib.h, raygui.h, ...
        [[ $inc =~ ^($allowed)/ ]] || bad "$line"
    done < <(grep -rn '^#include "' "$dir" --include='*.h' --include='*.cpp' --include='*.c')
}
check src/shared 'shared'
check src/core 'core|shared'
check src/program 'core|shared'
check src/layout_engine 'layout_engine'
check src/ui 'ui|core|shared|program'
check src/adapters 'adapters|core|shared|program'
check src/platform 'platform|core|shared'
check src/editor 'editor|platform|core|shared'
check src/gui 'gui|platform|editor|ui|adapters|core|shared|program|layout_engine'
check src/classic 'classic|gui|platform|editor|ui|adapters|core|shared|program|layout_engine'
# Nothing below the desktop reaches up into it.
grep -rn '#include "gui/' src/platform src/editor | while read -r l; do echo "LAYER: $l"; done | grep . && fail=1
# Only the console and entry point include the console.
grep -rn '#include "app/' src tests bench | grep -v '^src/app/\|^tests/app/' | while read -r l; do echo "LAYER: $l"; done | grep . && fail=1
top=$(find src/gui -maxdepth 1 -type f | wc -l)
[ "$top" -le 8 ] || bad "src/gui holds $top files at its top"
[ $fail = 0 ] && echo "layers ok (src/gui top: $top files)"
exit $fail
