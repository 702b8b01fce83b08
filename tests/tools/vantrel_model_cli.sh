#!/usr/bin/env bash
# Checks the vantrel-model front end: single calls, batch mode and usage errors.
# Usage: vantrel_model_cli.sh PATH/TO/vantrel-model
set -uo pipefail
tool=${1:?path to vantrel-model}
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

expect() { # expect WANT ARG...
    local want=$1
    shift
    local got
    got=$("$tool" "$@" 2>/dev/null)
    local status=$?
    [[ $status -eq 0 ]] || fail "$* exited $status"
    [[ "$got" == "$want" ]] || fail "$*: got '$got', want '$want'"
}

expect_usage_error() { # expect_usage_error ARG...
    local err
    err=$("$tool" "$@" 2>&1 >/dev/null)
    local status=$?
    [[ $status -eq 2 ]] || fail "$* exited $status, want 2"
    [[ -n "$err" ]] || fail "$*: no message on standard error"
}

expect "1bar|0+8:half:tape,8+8:reverse:half" serialise "1bar|8+8:reverse:half,0+8:half:tape"
expect "1bar|8+8:half:keep" serialise "1bar|8+8:half:tape-k"
expect "" serialise "1bar|0+8:half:tape,"
expect "0~0/192~0" serialiseCurve "0~0~10/192~0~20"
expect "48" parseLength "3 bars"
expect "" parseLength "3 parsecs"
expect '{"text":""}' parseSnippet "garbage"
# Operations: numbers as decimal text, arguments in the order of the model's functions.
expect "1bar|0+8:half:tape,8+4:repeat:1/16,12+4:half:tape" paint "1bar|0+16:half:tape" 96 144 repeat 99
expect "1bar|0+16:half:0.37-k" setSpeed "1bar|0+16:half:tape" 0 0.37 true
expect "1bar|0+16:half:tape?1+2+3/4" setChance "1bar|0+16:half:tape" 0 262151
expect "0~0/192~0@12#repeat" customFrom repeat 4 192 1bar
expect "[[0,0],[0.5,-0.5],[1,-1]]" glyph reverse 0 1 2
expect_usage_error paint "1bar|" 0 12 repeat
[[ "$("$tool" dice "1bar|" Gates 9)" == "$("$tool" dice "1bar|" Gates 9)" ]] || fail "dice is not repeatable"

parsed=$("$tool" parse "1bar|0+16:half:tape")
[[ "$parsed" == *'"name":"Half time"'* ]] || fail "parse does not name the bank's first row: $parsed"
catalog=$("$tool" catalog)
[[ "$catalog" == '{"steps":16,"ticksPerStep":12,"slots":12,"modes":['* ]] || fail "catalog starts with ${catalog:0:80}"

expect_usage_error
expect_usage_error frobnicate
expect_usage_error parse
expect_usage_error parse a b
expect_usage_error catalog extra

# Batch: answers line up with their calls; a bad line is reported, the rest still run.
batch_out=$(printf 'serialise\t1bar|\nnosuch\tx\nparseLength\t7 beats\n' | "$tool" --batch 2>/tmp/vantrel_cli_err.$$)
status=$?
batch_err=$(cat /tmp/vantrel_cli_err.$$)
rm -f /tmp/vantrel_cli_err.$$
[[ $status -eq 2 ]] || fail "batch with a bad line exited $status, want 2"
[[ "$batch_out" == $'1bar|\n\n28' ]] || fail "batch answers: '$batch_out'"
[[ "$batch_err" == *"line 2"* ]] || fail "batch error does not name line 2: '$batch_err'"

batch_out=$(printf 'parseLength\t3/4 bar\nserialise\t16beats|\n' | "$tool" --batch)
status=$?
[[ $status -eq 0 ]] || fail "clean batch exited $status"
[[ "$batch_out" == $'12\n4bars|' ]] || fail "clean batch answers: '$batch_out'"

if [[ $failures -ne 0 ]]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "vantrel-model: all checks passed"
