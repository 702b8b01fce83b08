#!/usr/bin/env bash
# Renders the same cases with the Linux vantrel-render and with vantrel-render.exe under
# wine64, and every factory pattern with both builds' engine_tests, and prints a table of
# SHA-256 sums: every line must match byte for byte. Run under an X server (xvfb-run).
#
#   compare-renders.sh LINUX_RENDER WINDOWS_RENDER OUT_DIR [LINUX_ENGINE_TESTS WINDOWS_ENGINE_TESTS]
set -euo pipefail
linux=$(realpath "$1")
windows=$(realpath "$2")
out=$3
linux_engine=${4:+$(realpath "$4")}
windows_engine=${5:+$(realpath "$5")}
rm -rf "$out" && mkdir -p "$out/linux" "$out/windows"
wine() { WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-$HOME/.cache/vantrel-mingw/wine} /usr/lib/wine/wine64 "$@"; }
model=$(dirname "$linux")/vantrel-model

# name and arguments, tab-separated (pattern texts hold '|'): every default-bank slot,
# then a chain, automation over time with stop/play/jump, MIDI notes and odd host block
# sizes.
tab=$'\t'
case_of() {
    local IFS=$tab
    cases+=("$*")
}
cases=()
mapfile -t bank < <("$model" catalog | python3 -c 'import json,sys; print("\n".join(json.load(sys.stdin)["bank"]))')
for i in "${!bank[@]}"; do
    case_of "$(printf 'slot-%02d' $((i + 1)))" --pattern "${bank[$i]}" --seconds 4
done
case_of chain --chain 1x2,0x1,3x1 --param chainOn=1 --seconds 16
case_of automation --seconds 8 --at 1:param:pattern=3 --at 2.5:param:mix=40 --at 3:stop --at 4:play \
    --at 5:jump:12
case_of notes --param triggerSync=1 --midi 1:904064 --midi 3:804000 --seconds 4
for block in 7 100 513; do
    case_of "block-$block" --pattern "${bank[3]}" --block "$block" --seconds 4
done

render_failed() {
    echo "compare-renders: the $1 render of $name failed:" >&2
    cat "$2" >&2
    exit 1
}

failed=0
printf '%-14s %-16s %-16s %s\n' case linux windows same
for entry in "${cases[@]}"; do
    IFS=$tab read -r -a fields <<<"$entry"
    name=${fields[0]}
    args=("${fields[@]:1}")
    "$linux" "${args[@]}" --out "$out/linux/$name.wav" >"$out/linux/$name.log" 2>&1 ||
        render_failed Linux "$out/linux/$name.log"
    # Relative paths: Wine maps the working folder, and an absolute Unix path would be
    # read as one on the current drive.
    (cd "$out/windows" && wine "$windows" "${args[@]}" --out "$name.wav" >"$name.log" 2>&1) ||
        render_failed Windows "$out/windows/$name.log"
    a=$(sha256sum <"$out/linux/$name.wav" | cut -c1-16)
    b=$(sha256sum <"$out/windows/$name.wav" | cut -c1-16)
    same=yes
    [[ $a == "$b" ]] || { same=NO; failed=1; }
    printf '%-14s %-16s %-16s %s\n' "$name" "$a" "$b" "$same"
done

# Every factory pattern through the engine, sample for sample (written by the engine suite's
# reference test on request).
count=
if [[ -n $linux_engine && -n $windows_engine ]]; then
    filter=--gtest_filter=FactoryRenderReference.EveryPatternMatchesTheFullReferenceRendersWhenGiven
    mkdir -p "$out/factory-linux" "$out/factory-windows"
    VANTREL_RENDER_SECONDS=4 VANTREL_RENDER_WRITE="$out/factory-linux" "$linux_engine" "$filter" >/dev/null
    (cd "$out/factory-windows" && VANTREL_RENDER_SECONDS=4 VANTREL_RENDER_WRITE=. wine "$windows_engine" "$filter" >/dev/null)
    count=$(ls "$out/factory-linux" | wc -l)
    a=$(cd "$out/factory-linux" && sha256sum $(ls) | sha256sum | cut -c1-16)
    b=$(cd "$out/factory-windows" && sha256sum $(ls) | sha256sum | cut -c1-16)
    same=yes
    [[ $a == "$b" && $count -gt 0 && $(ls "$out/factory-windows" | wc -l) == "$count" ]] || { same=NO; failed=1; }
    printf '%-14s %-16s %-16s %s\n' "factory×$count" "$a" "$b" "$same"
fi
if ((failed)); then
    echo "compare-renders: the Windows renders differ from the Linux ones" >&2
    exit 1
fi
echo "compare-renders: ${#cases[@]} renders${count:+ and $count factory renders} byte-identical"
