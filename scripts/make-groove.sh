#!/usr/bin/env bash
# Regenerates the preview drum loop web/fonts/groove.flac from tools/make_groove.cpp.
# The generator is deterministic, so running this again gives the same file.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"${CXX:-c++}" -std=c++20 -O2 -o "$work/make-groove" "$root/tools/make_groove.cpp"
"$work/make-groove" "$work/groove.wav"
mkdir -p "$root/web/fonts"
flac --best --no-padding --silent --force -o "$work/groove.flac" "$work/groove.wav"
mv "$work/groove.flac" "$root/web/fonts/groove.flac"
echo "wrote web/fonts/groove.flac ($(wc -c < "$root/web/fonts/groove.flac") bytes)"
