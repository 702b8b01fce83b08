#!/usr/bin/env bash
# Checks the vantrel-shot front end as a user runs it: the image has the editor's
# real size for a given or a saved window size, every option is taken, and bad
# arguments give a one-line error with status 2 and no file.
# Usage: vantrel_shot_cli.sh PATH/TO/vantrel-shot
set -uo pipefail
tool=${1:?path to vantrel-shot}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" # the UI settings the tool reads live under this home
mkdir -p "$HOME/.config/Vantrel"
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Width x height of a PNG, from its header.
size() { python3 -c '
import struct,sys
d=open(sys.argv[1],"rb").read(24)
assert d[:8] == b"\x89PNG\r\n\x1a\n"
print("%dx%d" % struct.unpack(">II", d[16:24]))' "$1"; }

"$tool" "$work/a.png" >/dev/null || fail "plain shot exited $?"
[[ "$(size "$work/a.png")" == 1040x540 ]] || fail "no settings file: $(size "$work/a.png")"
"$tool" "$work/b.png" --scale 1.25 >/dev/null || fail "--scale exited $?"
[[ "$(size "$work/b.png")" == 1300x675 ]] || fail "--scale 1.25: $(size "$work/b.png")"

echo '{"scale": 2.0, "notices": {}}' >"$HOME/.config/Vantrel/ui_settings.json"
"$tool" "$work/c.png" >/dev/null || fail "saved-scale shot exited $?"
[[ "$(size "$work/c.png")" == 1560x810 ]] || fail "saved scale 2.0 reads as 1.5: $(size "$work/c.png")"

"$tool" "$work/d.png" --scale 1 --slot 3 "1bar|0+4:repeat:1/16,8+4:mute:trem16" --show 3 --tool half \
    --select 96:144:2 >/dev/null || fail "all options exited $?"
[[ "$(size "$work/d.png")" == 1040x540 ]] || fail "all options: $(size "$work/d.png")"

for args in "--scale" "--slot 13 1bar|" "--slot 2 notapattern" "--show 0" "--tool blender" "--select 1:2" \
    "--frobnicate"; do
    # shellcheck disable=SC2086
    err=$("$tool" "$work/bad.png" $args 2>&1 >/dev/null)
    status=$?
    [[ $status == 2 ]] || fail "'$args' exited $status"
    [[ "$err" == vantrel-shot:* ]] || fail "'$args' said: $err"
    [[ ! -e "$work/bad.png" ]] || fail "'$args' left a file"
done
"$tool" >/dev/null 2>&1
[[ $? == 2 ]] || fail "no output file accepted"

exit $((failures > 0))
