#!/usr/bin/env bash
# Checks the vantrel-render front end as a user runs it: output length, the bar
# report of a chain, state saved and loaded, bypass, and one-line errors with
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
    "--pattern 1bar|0+0:repeat:1/16" "--note 1" "--timesig 7" "--load-state $work/missing.bin" "--frobnicate"; do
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
