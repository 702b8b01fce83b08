#!/usr/bin/env bash
# Writes pictures of the native editor: the default bank, each tool picked, a
# selected volume block, the smallest and largest window sizes, blocks in all three
# lanes, narrow blocks with a tooltip, free and long lengths, and the menus.
set -euo pipefail

shot="${1:-build/release/bin/vantrel-shot}"
out="${2:-out/screens}"
mkdir -p "$out"

"$shot" "$out/default-bank.png" --scale 1
for tool in repeat half reverse scratch stop start mute filter normal; do
  "$shot" "$out/tool-$tool.png" --scale 1 --tool "$tool"
done
"$shot" "$out/volume-selected.png" --scale 1 \
  --slot 3 "1bar|0+4:repeat:1/16,4+4:reverse:normal,8+4:mute:trem16,12+4:stop:tape" --show 3 --select 96:144:2
"$shot" "$out/scale-75.png" --scale 0.75
"$shot" "$out/scale-150.png" --scale 1.5
"$shot" "$out/save-prompt.png" --scale 1 --save-prompt
"$shot" "$out/settings.png" --scale 1 --settings
"$shot" "$out/muffled-half-time.png" --scale 1 --slot 1 "1bar|0+16:half:tape,0+16:filter:lp" --show 1 \
  --select 0:192:4
"$shot" "$out/echo-out-repeat.png" --scale 1 \
  --slot 1 "1bar|4+12:repeat:1/8.,4+12:mute:fadeout,4+12:filter:lpdown" --show 1
"$shot" "$out/narrow-blocks.png" --scale 1 --show 1 --slot 1 \
  "1bar|0+1:repeat:1/16,1+1:half:tape,2+1:reverse:normal,3+1:stop:tape,72t+6t:repeat:1/32,78t+6t:scratch:1/8,8+1:mute:gate16t,9+1:filter:lpdown,10+1:filter:crush8,132t+6t:filter:lp" \
  --hover 70:60
"$shot" "$out/three-beats.png" --scale 1 --slot 1 "3beats|0+4:repeat:1/16,8+4:reverse:normal" --show 1
"$shot" "$out/four-bar-lag.png" --scale 1 --slot 1 "4bars|0+16:half:tape" --show 1
for menu in category pattern length more; do
  "$shot" "$out/menu-$menu.png" --scale 1 --tool mute --menu "$menu"
done
