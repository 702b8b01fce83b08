#!/usr/bin/env bash
# Checks the vantrel-render front end as a user runs it: output length, the bar
# report of a chain, state saved and loaded, timed host actions (automation,
# transport stop and play, position jumps) and raw MIDI, and one-line errors with
# status 2 that leave no output file behind.
# Usage: vantrel_render_cli.sh PATH/TO/vantrel-render
set -uo pipefail
tool=${1:?path to vantrel-render}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Samples per channel of a 32-bit float stereo WAV file, from its data chunk.
frames() { python3 -c '
import struct,sys
d=open(sys.argv[1],"rb").read(); i=12
while i < len(d):
    tag, size = d[i:i+4], struct.unpack("<I", d[i+4:i+8])[0]
    if tag == b"data": print(size // 8); break
    i += 8 + size + (size & 1)' "$1"; }

# The built-in loop is 4 seconds at 44.1 kHz; --seconds repeats or cuts it.
"$tool" --out "$work/a.wav" || fail "plain render exited $?"
[[ "$(frames "$work/a.wav")" == 176400 ]] || fail "plain render length $(frames "$work/a.wav")"
"$tool" --seconds 6 --block 7 --out "$work/b.wav" || fail "--seconds render exited $?"
[[ "$(frames "$work/b.wav")" == 264600 ]] || fail "--seconds 6 length $(frames "$work/b.wav")"

# The chain, reported bar by bar, and kept in a saved state.
report=$("$tool" --chain 1x2,0x1,3x1 --param chainOn=1 --seconds 16 --report --out "$work/c.wav" \
    --save-state "$work/state.bin" 2>&1 >/dev/null)
want=$'bar 1: pattern 1\nbar 2: pattern 1\nbar 3: dry\nbar 4: pattern 3\nbar 5: pattern 1\nbar 6: pattern 1\nbar 7: dry\nbar 8: pattern 3'
[[ "$report" == "$want" ]] || fail "chain report: $report"
report=$("$tool" --load-state "$work/state.bin" --param chainOn=1 --seconds 8 --report --out "$work/d.wav" 2>&1 >/dev/null)
[[ "$report" == $'bar 1: pattern 1\nbar 2: pattern 1\nbar 3: dry\nbar 4: pattern 3' ]] || fail "loaded chain: $report"

# Root-mean-square level of a 32-bit float WAV file between two times in seconds.
rms() { python3 -c '
import math,struct,sys
d=open(sys.argv[1],"rb").read(); i=12
while i < len(d):
    tag, size = d[i:i+4], struct.unpack("<I", d[i+4:i+8])[0]
    if tag == b"fmt ": ch, rate = struct.unpack("<HI", d[i+10:i+16])
    if tag == b"data": data = d[i+8:i+8+size]; break
    i += 8 + size + (size & 1)
a, b = (int(float(x) * rate) * ch for x in sys.argv[2:4])
v = struct.unpack("<%df" % (len(data) // 4), data)[a:b]
print("%.4f" % math.sqrt(sum(x * x for x in v) / len(v)))' "$@"; }

# What is heard, each time it changes, from a render in 64-sample blocks.
changes() { "$tool" --block 64 --report-changes --out "$work/changes.wav" "$@" 2>&1 >/dev/null; }

# Host automation of the pattern switches through Trigger Sync: at once when it is
# Off, on the next bar line (2 s at 120 BPM) with "1 bar", on the next beat with "1/4".
for sync in "0 0.600" "5 1.999" "3 0.999"; do
    read -r choice when <<<"$sync"
    got=$(changes --param triggerSync="$choice" --at 0.6:param:pattern=3 --seconds 3)
    [[ "$got" == $'0.000 s: pattern 1\n'"$when"' s: pattern 3' ]] || fail "automation with triggerSync=$choice: $got"
done

# With Key Held, all sound off (CC 120), all notes off (CC 123) and a note-on of velocity 0
# release the held E (pattern 5) at beat 4; another controller does not.
for bytes in B07800 B07B00 904000 B00700; do
    got=$(changes --param keyHeld=1 --midi 1:904064 --midi "4:$bytes" --seconds 3)
    want=$'0.000 s: pattern 1\n0.499 s: pattern 5'
    [[ $bytes == B00700 ]] || want+=$'\n2.000 s: pattern 1'
    [[ "$got" == "$want" ]] || fail "MIDI $bytes: $got"
done

# A jump of the song position to beat 12 (bar 4) plays the chain's fourth step, and the
# chain goes on from there.
got=$(changes --chain 1x1,2x1,3x1,4x1 --param chainOn=1 --at 1:jump:12 --seconds 6)
[[ "$got" == $'0.000 s: pattern 1\n1.000 s: pattern 4\n3.000 s: pattern 1\n5.000 s: pattern 2' ]] ||
    fail "jump: $got"

# A pattern that mutes the whole bar: silent while the transport plays, the input
# untouched while it is stopped, and silent again while stopped with "Play When Stopped".
mute=("--pattern" "1bar|0+16:mute:silent")
"$tool" "${mute[@]}" --seconds 6 --at 1:stop --at 3:play --out "$work/stop.wav" || fail "stop/play render"
levels="$(rms "$work/stop.wav" 0.1 0.9) $(rms "$work/stop.wav" 1.1 2.9) $(rms "$work/stop.wav" 3.1 5.9)"
[[ $levels =~ ^0\.0000\ 0\.[1-9][0-9]*\ 0\.0000$ ]] || fail "levels playing, stopped, playing: $levels"
"$tool" "${mute[@]}" --seconds 3 --at 0:stop --param freeRun=1 --out "$work/free.wav" || fail "free-run render"
[[ $(rms "$work/free.wav" 0.1 2.9) == 0.0000 ]] || fail "free run while stopped: $(rms "$work/free.wav" 0.1 2.9)"

# Bypass: the output is the input exactly 32 samples late (zeros before), whatever
# the pattern; the same pattern not bypassed changes the sound.
python3 -c '
import math,struct,sys
n=20000; frames=b"".join(struct.pack("<hh", int(12000*math.sin(i*0.05)), int(9000*math.sin(i*0.031+1))) for i in range(n))
hdr=b"RIFF"+struct.pack("<I",36+len(frames))+b"WAVEfmt "+struct.pack("<IHHIIHH",16,1,2,48000,48000*4,4,16)
open(sys.argv[1],"wb").write(hdr+b"data"+struct.pack("<I",len(frames))+frames)' "$work/in.wav"
# 0 when FILE.wav (32-bit float) is IN.wav (16-bit) delayed by 32 samples, bit for bit.
delayed() { python3 -c '
import struct,sys
def chunk(path):
    d=open(path,"rb").read(); i=12
    while i < len(d):
        tag, size = d[i:i+4], struct.unpack("<I", d[i+4:i+8])[0]
        if tag == b"data": return d[i+8:i+8+size]
        i += 8 + size + (size & 1)
src=struct.unpack("<%dh" % (len(chunk(sys.argv[1]))//2), chunk(sys.argv[1]))
out=struct.unpack("<%df" % (len(chunk(sys.argv[2]))//4), chunk(sys.argv[2]))
want=[0.0]*64+[v/32768.0 for v in src[:len(src)-64]]
sys.exit(0 if len(out)==len(src) and all(a==b for a,b in zip(out,want)) else 1)' "$1" "$2"; }
busy="1bar|0+4:repeat:1/16,4+4:reverse:normal,8+8:mute:gate16"
"$tool" --in "$work/in.wav" --pattern "$busy" --block 100 --bypass --out "$work/bypassed.wav" || fail "--bypass exited $?"
delayed "$work/in.wav" "$work/bypassed.wav" || fail "--bypass output is not the input 32 samples late"
"$tool" --in "$work/in.wav" --pattern "$busy" --block 100 --out "$work/active.wav" || fail "active render exited $?"
delayed "$work/in.wav" "$work/active.wav" && fail "the pattern did nothing without --bypass"

# Errors: one line on standard error, status 2, no output file.
for args in "--in $work/missing.wav" "--in $tool" "--bpm fast" "--param nope=1" "--slot 13 1bar|" \
    "--pattern 1bar|0+0:repeat:1/16" "--note 1" "--timesig 7" "--load-state $work/missing.bin" "--frobnicate" \
    "--at 1" "--at 1:pause" "--at 1:param:nope=1" "--at 1:jump:x" "--midi 1:9040" "--midi 1:zz" "--midi 1:F07E"; do
    rm -f "$work/err.wav"
    # shellcheck disable=SC2086
    err=$("$tool" $args --out "$work/err.wav" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 2 ]] || fail "$args exited $status, want 2"
    [[ $(printf '%s\n' "$err" | wc -l) -eq 1 && -n "$err" ]] || fail "$args: message '$err'"
    [[ ! -e "$work/err.wav" ]] || fail "$args left an output file"
done

if ((failures)); then
    echo "vantrel-render: $failures check(s) failed" >&2
    exit 1
fi
echo "vantrel-render: all checks passed"
