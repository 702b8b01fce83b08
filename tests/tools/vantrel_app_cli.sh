#!/usr/bin/env bash
# Starts the standalone app as a user would on a machine with no sound card (under
# Xvfb): it opens its window with the editor, plays the drum loop on its own clock,
# quits by itself and keeps its tempo for the next start.
# Usage: vantrel_app_cli.sh PATH/TO/Vantrel
set -uo pipefail
app=${1:?path to the Vantrel app}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" VANTREL_EDITOR=native
mkdir -p "$HOME"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# One key of the app's report line.
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1]).get(sys.argv[2]))' "$1" "$2"; }

started=$(date +%s.%N)
report=$(timeout 60 "$app" --clock --play --quit-after 3 --screenshot "$work/app.png")
status=$?
wall=$(python3 -c 'import sys, time; print(time.time() - float(sys.argv[1]))' "$started")
echo "first run: $report"
[[ $status == 0 ]] || fail "the app exited with $status"
[[ "$(field "$report" clock)" == True ]] || fail "not on its own clock"
[[ "$(field "$report" editor)" == native ]] || fail "editor: $(field "$report" editor)"
[[ "$(field "$report" width)x$(field "$report" height)" == 1040x540 ]] || fail "editor size"
[[ "$(field "$report" playing)" == True ]] || fail "not playing"
# The own clock renders blocks of 512 samples at 44.1 kHz in real time: no more audio
# than the app lived, and at 120 BPM two beats a second of it (fewer: it played from
# after the first blocks).
audio=$(python3 -c 'import sys; print(int(sys.argv[1]) * 512 / 44100)' "$(field "$report" blocks)")
python3 -c 'import sys; a, w = map(float, sys.argv[1:]); sys.exit(not 2.0 < a <= w + 0.2)' "$audio" "$wall" ||
    fail "$audio s of audio in $wall s"
python3 -c 'import sys; b, a = map(float, sys.argv[1:]); sys.exit(not 1.0 < b <= 2 * a + 0.01)' \
    "$(field "$report" beats)" "$audio" || fail "beats played: $(field "$report" beats) in $audio s"
[[ -s "$work/app.png" ]] || fail "no picture of the window"
settings="$HOME/.config/Vantrel/app.xml"
[[ -s "$settings" ]] || fail "no settings kept"

# The next start finds the tempo it was left at and, without --play, stays stopped; with
# the audio settings dialog open it still quits cleanly.
sed -i 's/tempo="[^"]*"/tempo="93.5"/' "$settings"
report=$(timeout 60 "$app" --clock --audio-settings --quit-after 1)
[[ $? == 0 ]] || fail "second run exited badly"
[[ "$(field "$report" playing)" == False ]] || fail "second run plays without --play"
grep -q 'tempo="93.5"' "$settings" || fail "tempo not kept: $(head -c 200 "$settings")"

# With the web editor, the picture is the window as the screen shows it: the page, which
# the web view's own process draws in a window embedded in the app's, is in it (a snapshot
# of the app's components alone shows an empty grey area there).
report=$(VANTREL_EDITOR=web timeout 60 "$app" --clock --play --quit-after 8 --screenshot "$work/web.png")
if [[ "$(field "$report" editor)" == web ]]; then
    here=$(dirname "${BASH_SOURCE[0]}")
    # Below the app's title bar: the page draws its header, text and buttons there.
    read -r width height colours share < <(python3 "$here/png_facts.py" "$work/web.png" 0 40 1040 600)
    echo "web editor picture below the title bar: ${width}x${height}, $colours colours, commonest $share"
    [[ -n "${VANTREL_APP_PICTURES:-}" ]] && cp "$work/web.png" "$VANTREL_APP_PICTURES/app-web.png"
    ((colours > 50)) || fail "the web editor's page is not in the picture ($colours colours below the title bar)"
else
    echo "no web view on this machine: the web editor's picture is not checked"
fi

if ((failures)); then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "the app starts, plays and quits"
