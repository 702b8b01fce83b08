#!/usr/bin/env bash
# Shows what Ardour 7 hands a plug-in, block by block: builds the pass-through probes
# (vst3-probe.cpp, lv2-probe.c), puts each on the host matrix's session (a WAV region of a
# 240 Hz sine at 0) and exports it with ardour7-lua, the probe writing down every block.
#
#   scripts/hosts/probe/trace-ardour.sh [OUT_DIR] [LATENCY]
#
# OUT_DIR/VST3/probe.log and OUT_DIR/LV2/probe.log then hold one line per block: its
# length, the transport as the host gave it (the VST3's ProcessContext; the LV2's
# time:Position keys and atom types) and where in the block the region's sound begins.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
hosts="$(dirname "$here")"
out="$(realpath -m "${1:-out/ardour-trace}")"
latency="${2:-32}"
sdk=/usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK

rm -rf "$out"
mkdir -p "$out/home/.vst3/Probe.vst3/Contents/x86_64-linux" "$out/home/.lv2"
g++ -std=c++17 -O1 -fPIC -shared -fvisibility=hidden -Wl,--no-undefined -I"$sdk" \
  "$here/vst3-probe.cpp" "$sdk/pluginterfaces/base/funknown.cpp" \
  -o "$out/home/.vst3/Probe.vst3/Contents/x86_64-linux/Probe.so"
cp -r "$here/probe.lv2" "$out/home/.lv2/"
gcc -std=c99 -O1 -fPIC -shared -Wall -o "$out/home/.lv2/probe.lv2/probe.so" "$here/lv2-probe.c" -lm

export HOME="$out/home" LV2_PATH="$out/home/.lv2" VST3_PATH="$out/home/.vst3"
export ARDOUR_FPU_FLAGS=95 VANTREL_PROBE_LATENCY="$latency"
python3 "$hosts/wavtool.py" sine "$out/sine.wav" 4 240
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$HOME/.vst3/Probe.vst3" \
  >"$out/scan.log" 2>&1 || true
for format in VST3 LV2; do
  id="Vantrel Probe"
  [ "$format" = LV2 ] && id="urn:vantrel:tests:probe"
  mkdir -p "$out/$format"
  timeout 300 ardour7-lua "$hosts/ardour-session.lua" "$out/$format/session" check "$format" "$id" \
    >"$out/$format/session.log" 2>&1
  python3 "$hosts/ardour-add-region.py" "$out/$format/session" check "$out/sine.wav" 192000
  VANTREL_PROBE_LOG="$out/$format/probe.log" timeout 300 ardour7-lua "$hosts/ardour-export.lua" \
    "$out/$format/session" check 4 "$out/$format" export >"$out/$format/export.log" 2>&1
  echo "== $format: the blocks around the export's start"
  grep -n -m 1 -B 3 -A 3 "sound [0-9]" "$out/$format/probe.log" | cut -c1-260
done
