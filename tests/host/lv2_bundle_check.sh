#!/usr/bin/env bash
# The LV2 bundle as Debian's LV2 tools read it: every description parses and passes
# lv2_validate without an error, lilv finds the plug-in in the bundle's folder alone and
# describes its ports (the transport input among them), its latency, its MIDI input and
# its editor, and the description declares the 14 parameters.
# usage: lv2_bundle_check.sh BUNDLE URI
set -euo pipefail
bundle="$1"
uri="$2"
fail() { echo "lv2 bundle check: $*" >&2; exit 1; }

for ttl in manifest.ttl dsp.ttl ui.ttl; do
  [ -f "$bundle/$ttl" ] || fail "no $ttl in $bundle"
  sordi -o ntriples "$bundle/$ttl" "file://$bundle/" >/dev/null 2>"$bundle.err" || fail "$ttl: $(cat "$bundle.err")"
  [ ! -s "$bundle.err" ] || fail "$ttl: $(cat "$bundle.err")"
done
rm -f "$bundle.err"

# lv2_validate prints each fault as "error: ..." and ends with "Found N errors among ...".
validation="$(lv2_validate "$bundle"/manifest.ttl "$bundle"/dsp.ttl "$bundle"/ui.ttl 2>&1)" ||
  fail "lv2_validate failed: $validation"
grep -q "^Found 0 errors " <<<"$validation" || fail "lv2_validate reports errors:
$(grep -i "error" <<<"$validation")"

# Only a folder holding just the bundle is searched, so no installed copy can answer.
search="$(mktemp -d)"
trap 'rm -rf "$search"' EXIT
ln -s "$(realpath "$bundle")" "$search/"
export LV2_PATH="$search"
[ "$(lv2ls)" = "$uri" ] || fail "lv2ls finds '$(lv2ls | tr '\n' ' ')' instead of $uri"
info="$(lv2info "$uri")"
expect() { grep -qE "$1" <<<"$info" || fail "lv2info shows no '$1'"; }
expect "Name: +Vantrel$"
expect "Has latency: +yes"
expect "Binary: +file://.*/Vantrel.so$"
expect "Class: +http://lv2plug.in/ns/extensions/ui#X11UI"
expect "Symbol: +audio_in_2$"
expect "Symbol: +audio_out_2$"
[ "$(grep -c "AudioPort" <<<"$info")" = 4 ] || fail "not 2 audio inputs and 2 outputs"
# Ardour writes the transport only into an atom input that takes no MIDI (or that MIDI
# reaches): the plug-in has one taking time:Position alone.
grep -A8 "Port 9:" <<<"$info" | grep -q 'Symbol: *transport$' || fail "port 9 is not the transport input"
grep -A8 "Port 9:" <<<"$info" | grep -q 'AtomPort' || fail "the transport input is not an atom port"

triples="$(sordi -o ntriples "$bundle/dsp.ttl" "file://$bundle/")"
grep -q "<http://lv2plug.in/ns/ext/atom#supports> <http://lv2plug.in/ns/ext/midi#MidiEvent>" <<<"$triples" ||
  fail "the input port takes no MIDI"
params="$(grep -c "<http://www.w3.org/1999/02/22-rdf-syntax-ns#type> <http://lv2plug.in/ns/lv2core#Parameter>" <<<"$triples")"
[ "$params" = 14 ] || fail "$params parameters declared instead of 14"
echo "lv2 bundle check: $bundle passes"
