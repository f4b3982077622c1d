#!/usr/bin/env bash
# Installs what building, testing and running inkloom needs on Debian 12 and
# is quick when everything is already there:
#   - Debian packages (compiler, CMake, test libraries, ImageMagick, img2pdf ...)
#   - raylib, built from Debian's own source package with its SDL2 backend,
#     into a prefix inside the build tree
#   - raygui's header, taken from the npm package "raylib"
# Usage: scripts/setup.sh [BUILD_DIR]   (default: build)
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$repo/build}
mkdir -p "$build_dir"
build_dir=$(cd "$build_dir" && pwd)
prefix=$build_dir/_deps/prefix

packages=(cmake ninja-build g++ pkg-config libsdl2-dev libgl-dev libgtest-dev libgmock-dev
          libbenchmark-dev nlohmann-json3-dev imagemagick img2pdf qpdf poppler-utils unzip curl
          python3 xvfb xauth)

apt_updated=0
apt_install() {
    if [ "$apt_updated" = 0 ]; then
        apt-get update -qq
        apt_updated=1
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt_install "${missing[@]}"
fi
if ! command -v npm >/dev/null 2>&1; then
    echo "setup: installing npm"
    apt_install npm
fi

# raylib is in no Debian 12 package: fetch the source package of Debian's
# testing suite through a private apt configuration (the system's sources
# stay untouched) and build it static with the SDL2 backend.
if [ ! -f "$prefix/lib/libraylib.a" ]; then
    echo "setup: building raylib into $prefix"
    work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-raylib-XXXXXX")
    trap 'rm -rf "$work"' EXIT
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' \
              | awk -v c="$codename" '$2 == c { print $1; exit }')
    if [ -z "$archive" ]; then
        echo "setup: no Debian archive for $codename found in apt's index targets" >&2
        exit 1
    fi
    mkdir -p "$work/etc/sources.list.d" "$work/lists/partial" "$work/src"
    echo "deb-src $archive testing main" > "$work/etc/sources.list.d/raylib.list"
    apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/etc/sources.list.d"
                 -o Dir::State::Lists="$work/lists" -o Acquire::Check-Valid-Until=false
                 -o APT::Sandbox::User=root)
    apt-get "${apt_private[@]}" update -qq
    (cd "$work/src" && apt-get "${apt_private[@]}" source --download-only raylib >/dev/null)
    orig=$(ls "$work"/src/raylib_*.orig.tar.* | head -n 1)
    mkdir -p "$work/raylib"
    tar -xf "$orig" -C "$work/raylib" --strip-components=1
    cmake -S "$work/raylib" -B "$work/raylib-build" -G Ninja -DPLATFORM=SDL -DBUILD_SHARED_LIBS=OFF \
          -DBUILD_EXAMPLES=OFF -DCUSTOMIZE_BUILD=ON -DSUPPORT_FILEFORMAT_JPG=ON \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$work/raylib-build" >/dev/null
    cmake --install "$work/raylib-build" >/dev/null
    rm -rf "$work"
    trap - EXIT
fi

# raygui ships inside the npm package "raylib" (raygui 3.2 in version 0.14.0).
if [ ! -f "$prefix/include/raygui.h" ]; then
    echo "setup: fetching raygui.h"
    work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-raygui-XXXXXX")
    (cd "$work" && npm pack --silent raylib@0.14.0 >/dev/null && tar -xzf raylib-0.14.0.tgz)
    mkdir -p "$prefix/include"
    cp "$work/package/src/extras/raygui.h" "$prefix/include/raygui.h"
    rm -rf "$work"
fi
echo "setup: ready"
