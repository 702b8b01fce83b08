#!/usr/bin/env bash
# Writes pictures of the native editor: the default bank, each tool picked, a
# selected volume block, and the smallest and largest window sizes.
set -euo pipefail

shot="${1:-build/release/bin/vantrel-shot}"
out="${2:-out/screens}"
mkdir -p "$out"

"$shot" "$out/default-bank.png" --scale 1
for tool in repeat half reverse scratch stop start mute normal; do
  "$shot" "$out/tool-$tool.png" --scale 1 --tool "$tool"
done
"$shot" "$out/volume-selected.png" --scale 1 \
  --slot 3 "1bar|0+4:repeat:1/16,4+4:reverse:normal,8+4:mute:trem16,12+4:stop:tape" --show 3 --select 96:144:2
"$shot" "$out/scale-75.png" --scale 0.75
"$shot" "$out/scale-150.png" --scale 1.5
"$shot" "$out/save-prompt.png" --scale 1 --save-prompt
"$shot" "$out/settings.png" --scale 1 --settings
