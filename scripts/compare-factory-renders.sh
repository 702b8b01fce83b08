#!/usr/bin/env bash
# Renders every factory pattern with the engine of an older revision and with this
# tree's, and compares them sample by sample (the difference must stay below -120 dB
# relative to full scale). Builds only the JUCE-free engine tests of both.
#
#   scripts/compare-factory-renders.sh [REVISION] [SECONDS]     (default: HEAD, 8 s)
set -euo pipefail
cd "$(dirname "$0")/.."
revision="${1:-HEAD}"
seconds="${2:-8}"
work="build/renders"
old="$work/old-src"
rm -rf "$old" "$work/reference"
mkdir -p "$old" "$work/reference"
git archive "$revision" | tar -x -C "$old"
# The older tree may predate the test that writes the renders: give it this one.
cp tests/engine/factory_render_reference_test.cpp tests/engine/engine_render.h "$old/tests/engine/"
for tree in "$old" .; do
    cmake -S "$tree" -B "$tree/build/renders-engine" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DVANTREL_WITH_JUCE=OFF -DVANTREL_WITH_BENCH=OFF >/dev/null
    cmake --build "$tree/build/renders-engine" --target engine_tests >/dev/null
done
filter="--gtest_filter=FactoryRenderReference.EveryPatternMatchesTheFullReferenceRendersWhenGiven"
VANTREL_RENDER_SECONDS="$seconds" VANTREL_RENDER_WRITE="$PWD/$work/reference" \
    "$old/build/renders-engine/bin/engine_tests" "$filter"
VANTREL_RENDER_SECONDS="$seconds" VANTREL_RENDER_REFERENCE="$PWD/$work/reference" \
    build/renders-engine/bin/engine_tests "$filter"
