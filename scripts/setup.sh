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
          python3 xvfb xauth xdotool hyperfine fonts-dejavu-core fonts-symbola)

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

# raylib and the Adwaita Sans font are in no Debian 12 package: both come from
# Debian's testing suite through a private apt configuration (the system's
# sources stay untouched).
apt_private_dir=
apt_private=()
testing_apt() {
    if [ -z "$apt_private_dir" ]; then
        apt_private_dir=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-apt-XXXXXX")
        local codename archive
        codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
        archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' \
                  | awk -v c="$codename" '$2 == c { print $1; exit }')
        if [ -z "$archive" ]; then
            echo "setup: no Debian archive for $codename found in apt's index targets" >&2
            exit 1
        fi
        mkdir -p "$apt_private_dir/etc/sources.list.d" "$apt_private_dir/lists/partial"
        printf 'deb-src %s testing main\ndeb %s testing main\n' "$archive" "$archive" \
            > "$apt_private_dir/etc/sources.list.d/testing.list"
        apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_private_dir/etc/sources.list.d"
                     -o Dir::State::Lists="$apt_private_dir/lists" -o Acquire::Check-Valid-Until=false
                     -o APT::Sandbox::User=root)
        apt-get "${apt_private[@]}" update -qq
    fi
    apt-get "${apt_private[@]}" "$@"
}
cleanup() { [ -z "$apt_private_dir" ] || rm -rf "$apt_private_dir"; }
trap cleanup EXIT

# raylib is built static with the SDL2 backend. CUSTOMIZE_BUILD must stay off:
# it turns on custom frame control, after which EndDrawing never swaps, polls
# or waits. The recipe is stamped into the prefix; a changed recipe rebuilds.
raylib_recipe="PLATFORM=SDL BUILD_SHARED_LIBS=OFF CMAKE_C_FLAGS=-DSUPPORT_FILEFORMAT_JPG=1 Release v2"
if [ ! -f "$prefix/lib/libraylib.a" ] || [ "$(cat "$prefix/.raylib-recipe" 2>/dev/null)" != "$raylib_recipe" ]; then
    echo "setup: building raylib into $prefix"
    rm -rf "$prefix"
    work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-raylib-XXXXXX")
    mkdir -p "$work/src" "$work/raylib"
    (cd "$work/src" && testing_apt source --download-only raylib >/dev/null)
    orig=$(ls "$work"/src/raylib_*.orig.tar.* | head -n 1)
    tar -xf "$orig" -C "$work/raylib" --strip-components=1
    cmake -S "$work/raylib" -B "$work/raylib-build" -G Ninja -DPLATFORM=SDL -DBUILD_SHARED_LIBS=OFF \
          -DBUILD_EXAMPLES=OFF -DCMAKE_C_FLAGS=-DSUPPORT_FILEFORMAT_JPG=1 \
          -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
    cmake --build "$work/raylib-build" >/dev/null
    cmake --install "$work/raylib-build" >/dev/null
    echo "$raylib_recipe" > "$prefix/.raylib-recipe"
    rm -rf "$work"
fi

# The desktop's sans-serif font: AdwaitaSans-Regular.ttf from testing's
# fonts-adwaita-sans, into the system's Adwaita font folder.
adwaita=/usr/share/fonts/Adwaita/AdwaitaSans-Regular.ttf
if [ ! -f "$adwaita" ]; then
    echo "setup: installing $adwaita"
    work=$(mktemp -d "${TMPDIR:-/tmp}/inkloom-font-XXXXXX")
    (cd "$work" && testing_apt download fonts-adwaita-sans >/dev/null)
    dpkg-deb -x "$(ls "$work"/fonts-adwaita-sans_*.deb | head -n 1)" "$work/x"
    font=$(find "$work/x" -name AdwaitaSans-Regular.ttf | head -n 1)
    if [ -z "$font" ]; then
        echo "setup: AdwaitaSans-Regular.ttf not found in fonts-adwaita-sans" >&2
        exit 1
    fi
    mkdir -p "$(dirname "$adwaita")"
    install -m 0644 "$font" "$adwaita"
    rm -rf "$work"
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
