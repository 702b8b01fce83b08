#!/usr/bin/env bash
# Builds the pattern model to WebAssembly: OUT/model.js, the module the web page loads as
# DezozedOzore (its WebAssembly carried inside the file). Skipped when model.js is newer
# than every model source. The build runs it as a step of its own into the build folder
# (build/<preset>/wasm); the scripts that need the module take the release build's.
#
#   scripts/build-model-js.sh [OUT]   (default build/release/wasm) prints the path of the
#                                     built file as its last line
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=$(realpath -m "${1:-build/release/wasm}")
js=$out/model.js

# Emscripten's optimiser needs Node's packages from Debian.
export NODE_PATH=/usr/share/nodejs

# Debian ships emscripten's system libraries prebuilt in a read-only, frozen cache. When
# that cache is incomplete, build the libraries once into a cache of our own.
default_cache=$(em-config CACHE 2>/dev/null || true)
if [[ -z "$default_cache" || ! -f "$default_cache/sysroot_install.stamp" ||
      ! -f "$default_cache/sysroot/lib/wasm32-emscripten/libembind-rtti.a" ]]; then
    export EM_CACHE=$out/cache
    export EM_FROZEN_CACHE= # empty is false; any other text counts as true
    mkdir -p "$EM_CACHE"
    echo "model.js: using a private emscripten cache in $EM_CACHE (the first build takes a while)" >&2
fi

# The nlohmann headers alone: adding /usr/include itself would pull in glibc's headers.
mkdir -p "$out/include"
ln -sfn /usr/include/nlohmann "$out/include/nlohmann"

sources=(src/ui/model/*.cpp src/ui/model/wasm/*.cpp)
newer=$(find src/ui/model scripts/build-model-js.sh -newer "$js" -print -quit 2>/dev/null || echo rebuild)

# Built modules are kept by the hash of everything that goes into them (the model's files,
# this script, the compiler and the JSON headers), as ccache keeps objects: the second
# build folder (the tsan build embeds the page too) and a fresh clone on the same machine
# copy the module instead of compiling it again. VANTREL_MODEL_JS_CACHE= (empty) turns it off.
cache_dir=${VANTREL_MODEL_JS_CACHE-${XDG_CACHE_HOME:-$HOME/.cache}/vantrel/model-js}
cached=
if [[ -n "$cache_dir" ]]; then
    key=$({
        find src/ui/model -type f | LC_ALL=C sort | xargs sha256sum
        sha256sum scripts/build-model-js.sh /usr/include/nlohmann/json.hpp
        # sed reads the whole text: head would close the pipe early and em++ fails on
        # the broken pipe when its version text is long enough to be written in two parts.
        em++ --version | sed -n 1p
    } | sha256sum | cut -c1-32)
    cached=$cache_dir/$key.js
fi

if [[ -n "$newer" || ! -f "$js" ]] && [[ -n "$cached" && -f "$cached" ]]; then
    echo "model.js: $js from the cache ($cached)" >&2
    cp "$cached" "$js.tmp.js"
    mv "$js.tmp.js" "$js"
elif [[ ! -f "$js" || -n "$newer" ]]; then
    echo "model.js: building $js" >&2
    # -O3 with link-time optimisation inlines across the model's files as the native build
    # does within them; bulk memory turns the copies and clears of the fixed-size pattern
    # records into single instructions instead of byte loops (every browser engine the page
    # meets, WebKitGTK's included, has had it since 2021). TextCalls.js passes the texts.
    em++ -std=c++20 -O3 -flto -mbulk-memory -Wall -Wextra -Wpedantic -Wshadow -Werror -Isrc -I"$out/include" \
        "${sources[@]}" --bind --post-js src/ui/model/wasm/TextCalls.js \
        -s SINGLE_FILE=1 -s MODULARIZE=1 -s EXPORT_NAME=DezozedOzore -s ALLOW_MEMORY_GROWTH=1 \
        -o "$js.tmp.js"
    mv "$js.tmp.js" "$js"
    if [[ -n "$cached" ]]; then
        mkdir -p "$cache_dir"
        cp "$js" "$cached.tmp.$$"
        mv "$cached.tmp.$$" "$cached"
        # The newest twenty modules are enough for a few branches.
        ls -1t "$cache_dir"/*.js | tail -n +21 | xargs -r rm -f
    fi
fi
echo "$js"
