#!/usr/bin/env bash
# The third-party libraries the Windows build links statically, built once from Debian's
# own source packages with the MinGW-w64 compilers into a cached prefix:
#   zlib comes as Debian's libz-mingw-w64-dev; libpng, libjpeg-turbo, FLAC, libogg,
#   libvorbis and GoogleTest are built here (Debian packages none of them for MinGW, and
#   its JUCE modules carry none of their code).
# Usage: build-libs.sh [prefix]   (default ~/.cache/vantrel-mingw/prefix)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
cache=${VANTREL_MINGW_CACHE:-$HOME/.cache/vantrel-mingw}
prefix=${1:-$cache/prefix}
stamp=$prefix/.built-v1
if [[ -f $stamp ]]; then
    exit 0
fi
toolchain=$here/cmake/mingw-w64-x86_64.cmake
work=$cache/src
mkdir -p "$work" "$prefix"

# Debian's source lists in a private apt configuration: the machine's own sources with
# their type switched to deb-src, and lists kept in the cache, so the system's apt
# setup stays as it is.
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/parts"
for f in /etc/apt/sources.list.d/*.sources; do
    [[ -f $f ]] || continue
    sed 's/^Types:.*$/Types: deb-src/' "$f" >"$apt_dir/parts/$(basename "$f")"
done
if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$apt_dir/parts/main.list"
fi
apt_private=(-q -o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists" -o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" update >/dev/null

# Each package's upstream tarball, unpacked into work/<package>; a security update whose
# file the archive no longer has falls back to the release's own version.
fetch() {
    local package=$1
    if [[ -d $work/$package ]]; then
        return
    fi
    local dl=$work/download-$package
    rm -rf "$dl" && mkdir -p "$dl"
    (cd "$dl" && { apt-get "${apt_private[@]}" source --download-only "$package" >/dev/null 2>&1 ||
        apt-get "${apt_private[@]}" source --download-only "$package/bookworm" >/dev/null; })
    local orig
    orig=$(ls "$dl"/*.orig.tar.* | sed -n 1p)
    mkdir -p "$work/$package"
    tar -xf "$orig" -C "$work/$package" --strip-components=1
    rm -rf "$dl"
}

jobs=${VANTREL_JOBS:-2}
cmake_build() {
    local name=$1
    shift
    local src=$work/$name
    local build=$work/build-$name
    cmake -S "$src" -B "$build" -G Ninja -Wno-dev \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVANTREL_MINGW_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
    nice cmake --build "$build" -j "$jobs" >/dev/null
    cmake --install "$build" >/dev/null
}

fetch libogg
cmake_build libogg -DINSTALL_DOCS=OFF
fetch libvorbis
cmake_build libvorbis
# FLAC's stack protector wants MinGW's libssp at link time, which the plug-in does not link.
fetch flac
cmake_build flac -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF \
    -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF -DWITH_STACK_PROTECTOR=OFF
fetch libpng1.6
cmake_build libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
# No SIMD: it wants nasm, and JUCE decodes few JPEGs.
fetch libjpeg-turbo
cmake_build libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# Its Windows jconfig.h leaves out the `boolean` typedef once rpcndr.h has been read;
# JUCE's image code reads both, in either order: the typedef is made unconditional (and
# the same type as rpcndr.h's).
sed -i 's|^#ifndef __RPCNDR_H__.*$|#if 1 /* always: see build-libs.sh */|' "$prefix/include/jconfig.h"
# JUCE reads jpeglib.h with JPEG_INTERNALS, which wants the private header Debian's
# libjpeg-dev installs too.
cp "$work/libjpeg-turbo/jpegint.h" "$prefix/include/"
fetch googletest
cmake_build googletest -DBUILD_GMOCK=ON -Dgtest_force_shared_crt=OFF

touch "$stamp"
