#!/usr/bin/env bash
# Ear-proxy check of the factory library (or of the pattern texts given): renders the
# preview drum loop through the real layer engines and prints, per step, the level
# against the loop and how late the loop plays (see scripts/factory_listen.cpp).
#
# Usage: scripts/factory-listen.sh [BUILD_DIR] [PATTERN_TEXT...]
#   BUILD_DIR holds the built vantrel_engine and vantrel_model libraries and the loop
#   generator (default build/dev; build them with:
#   ninja -C BUILD_DIR vantrel_engine vantrel_model make-groove).
# Rendering the whole table takes about a minute and a half.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/dev}"
shift || true
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/bin/make-groove" "$work/groove.wav"
"${CXX:-c++}" -std=c++20 -O2 -I"$root/src" -o "$work/factory-listen" "$root/scripts/factory_listen.cpp" \
    "$build/src/engine/libvantrel_engine.a" "$build/src/ui/model/libvantrel_model.a"
"$work/factory-listen" "$work/groove.wav" "$@"
