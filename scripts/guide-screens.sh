#!/usr/bin/env bash
# The pictures of docs/guide.md, made from the built editors: the native editor drawn by
# vantrel-shot, the standalone app's window, and the web page driven in Chromium with the
# real processor behind it. Run again whenever an editor changes (`make screens`).
# usage: guide-screens.sh BUILD_DIR OUT_DIR
set -euo pipefail
build="${1:-build/release}"
out="${2:-docs}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$out"

# Per-user files of the runs below stay out of the user's own.
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
unset XDG_CONFIG_HOME XDG_DATA_HOME

shot="$build/bin/vantrel-shot"
"$shot" "$out/native-editor.png" --scale 1 --show 2
"$shot" "$out/native-volume.png" --scale 1 \
  --slot 3 "1bar|0+4:repeat:1/16,4+4:reverse:normal,8+4:mute:trem16,12+4:stop:tape" --show 3 --select 96:144:2
"$shot" "$out/native-settings.png" --scale 1 --settings

# The app plays on its own clock for two seconds (Xvfb's pointer rests over the grid, so
# the grid's tooltip shows).
VANTREL_EDITOR=native xvfb-run -a "$build/bin/Vantrel" --clock --play --quit-after 2 \
  --screenshot "$out/app-window.png" >"$home/app.log" 2>&1 || { cat "$home/app.log" >&2; exit 1; }

node "$here/scripts/guide-page-screens.mjs" "$build/bin/vantrel-bridge" "$out" >/dev/null
ls -la "$out"/*.png
