#!/usr/bin/env bash
# The host matrix: the built bundles in real third-party hosts from Debian, each run fed a
# known input (a 240 Hz sine) and checked by measurement. Prints one line per run:
#   host x format x editor -> loads / editor shows / pattern heard (measured) / errors
# and exits non-zero when a run does not do what it should.
#
#   Ardour 7 headless (ardour7-lua): a session with a WAV region of the sine, the plug-in
#     on its track (the default bank's pattern 1, "Half time"), exported; the export's
#     pitch must be half the sine's, and the VST3 and LV2 exports must agree.
#   jalv on JACK's dummy driver: jack_simple_client's 240 Hz sine (720 Hz on the right) through the LV2, the
#     transport rolling at 120 BPM (jack_transport as timebase master), the output
#     recorded with jack_rec and its pitch measured.
#   jalv.gtk3 under Xvfb: the same, with the LV2's native and then its web editor open,
#     the screen dumped and the editor found by its dark header band.
#
# usage: xvfb-run -a -s "-screen 0 1280x800x24" test-hosts.sh BUILD_DIR OUT_DIR
# HOSTS="ardour jalv" (the default) picks the hosts to run.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(realpath "${1:-build/release}")"
out="$(realpath -m "${2:-out/hosts}")"
tools="$here/hosts"
uri="https://vantrel.example/lv2/vantrel"
sine_hz=240
expect_hz=120

# Hosts, servers and tools from Debian.
packages=(ardour jackd2 jalv xvfb xauth x11-apps python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "test-hosts: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

[ -d "$build/Vantrel.vst3" ] && [ -d "$build/Vantrel.lv2" ] || { echo "test-hosts: build $build first" >&2; exit 1; }
rm -rf "$out"
mkdir -p "$out"

# Every host runs with a home of its own: nothing of the user's is read or changed.
export HOME="$out/home"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
cp -r "$build/Vantrel.vst3" "$HOME/.vst3/"
cp -r "$build/Vantrel.lv2" "$HOME/.lv2/"
export LV2_PATH="$HOME/.lv2"
export VST3_PATH="$HOME/.vst3"
# Ardour 7.3's AVX-512 mix routine can write past its export buffer at session close.
export ARDOUR_FPU_FLAGS=95

failures=0
rows=()
row() { rows+=("$(printf '%-22s %-5s %-7s | %-5s | %-12s | %-28s | %s' "$@")"); }
measure() { python3 "$tools/wavtool.py" "$@"; }
near() { python3 -c "import sys; sys.exit(0 if abs(float('$1') - $2) <= $3 else 1)"; }

python3 "$tools/wavtool.py" sine "$out/sine.wav" 4 "$sine_hz"

hosts=" ${HOSTS:-ardour jalv} "

# --- Ardour 7 headless --------------------------------------------------------------
ardour_run() {
  local format="$1" id="$2" dir="$out/ardour-$1"
  local errors="-" loads="no" heard="-"
  if timeout 300 ardour7-lua "$tools/ardour-session.lua" "$dir/session" check "$format" "$id" \
       >"$out/ardour-$format-session.log" 2>&1 &&
     python3 "$tools/ardour-add-region.py" "$dir/session" check "$out/sine.wav" 192000 &&
     timeout 300 ardour7-lua "$tools/ardour-export.lua" "$dir/session" check 4 "$dir" export \
       >"$out/ardour-$format-export.log" 2>&1 && [ -f "$dir/export.wav" ]; then
    loads="yes"
    local hz
    hz="$(measure pitch "$dir/export.wav" 0.5 3.5)"
    heard="$hz Hz"
    if near "$hz" "$expect_hz" 3; then heard="$heard (half)"; else errors="not half the sine"; failures=$((failures + 1)); fi
  else
    errors="see ardour-$format-*.log"
    failures=$((failures + 1))
  fi
  row "Ardour 7.3 headless" "$format" "-" "$loads" "-" "$heard" "$errors"
}
if [[ "$hosts" == *" ardour "* ]]; then
  # Ardour finds VST3 plug-ins through the cache its scanner writes.
  LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f -q "$HOME/.vst3/Vantrel.vst3" \
    >"$out/ardour-vst3-scan.log" 2>&1 || true
  ardour_run VST3 Vantrel
  ardour_run LV2 "$uri"
  if [ -f "$out/ardour-VST3/export.wav" ] && [ -f "$out/ardour-LV2/export.wav" ]; then
    read -r diff shift <<<"$(measure compare "$out/ardour-VST3/export.wav" "$out/ardour-LV2/export.wav")"
    # 16-bit exports: a few steps of 1/32768 are rounding.
    if near "$diff" 0 0.0001; then verdict="-"; else verdict="renders differ (LV2 best $shift samples off)"; failures=$((failures + 1)); fi
    row "Ardour 7.3 headless" "both" "-" "-" "-" "VST3 vs LV2: max diff $diff" "$verdict"
  fi
fi

# --- jalv on JACK's dummy driver -------------------------------------------------------
jack_pids=()
stop_jack() {
  for pid in "${jack_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${jack_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  jack_pids=()
}
trap stop_jack EXIT

# Waits up to 30 s for a JACK port to exist (jack_lsp is slow on a busy machine).
wait_port() {
  for _ in $(seq 1 150); do jack_lsp 2>/dev/null | grep -qx "$1" && return 0; sleep 0.2; done
  return 1
}

jalv_run() {
  local program="$1" editor="$2" display_note="-" loads="no" heard="-" errors="-"
  local name="$program-${editor/-/none}" log="$out/$program-${editor/-/none}.log"
  # jalv reads commands from its standard input and quits at its end: a FIFO held open
  # by a sleeping writer keeps it running until it is stopped here.
  local hold="$out/$name.stdin"
  mkfifo "$hold"
  sleep 600 >"$hold" &
  local hold_pid=$!
  VANTREL_EDITOR="${editor/-/native}" "$program" -n vantrel "$uri" <"$hold" >"$log" 2>&1 &
  local jalv_pid=$!
  if wait_port vantrel:audio_in_1 && wait_port vantrel:audio_out_2; then
    loads="yes"
    # jack_simple_client plays 240 Hz on its first output and 720 Hz on its second.
    jack_simple_client >"$out/$name-sine.log" 2>&1 &
    local sine_pid=$!
    wait_port jack_simple_client:output2 || true
    jack_connect jack_simple_client:output1 vantrel:audio_in_1 && jack_connect jack_simple_client:output2 vantrel:audio_in_2 || errors="sine not connected"
    (printf 'master\ntempo 120\nlocate 0\nplay\n'; sleep 20) | jack_transport >/dev/null 2>&1 &
    local transport_pid=$!
    sleep 2
    # A large ring buffer: the disk thread falls behind on a busy machine.
    jack_rec -f "$out/$name.wav" -d 4 -b 32 -B 4194304 vantrel:audio_out_1 vantrel:audio_out_2 \
      >"$out/$name-rec.log" 2>&1 || true
    if [ "$editor" != "-" ]; then
      xwd -root -silent >"$out/$name.xwd" 2>/dev/null || true
      if [ -s "$out/$name.xwd" ]; then
        python3 "$tools/xwdtool.py" png "$out/$name.xwd" "$out/$name.png"
        # The editor's dark header band: #15171c in the native editor, the page's
        # background #131418 in the web editor (within the tolerance of 6).
        local header
        header="$(python3 "$tools/xwdtool.py" box "$out/$name.xwd" 15171c 6)"
        display_note="box $header"
        read -r _ _ w h <<<"$header"
        if [ "$w" -ge 900 ] && [ "$h" -ge 30 ]; then display_note="yes ($w x $h dark)"; else errors="no editor on screen"; failures=$((failures + 1)); fi
      fi
    fi
    kill "$sine_pid" "$transport_pid" 2>/dev/null || true
    wait "$sine_pid" "$transport_pid" 2>/dev/null || true
    if [ -s "$out/$name.wav" ] && ! grep -q overruns "$out/$name-rec.log"; then
      local hz
      hz="$(measure pitch "$out/$name.wav" 0.5 3.5)"
      heard="$hz Hz"
      if near "$hz" "$expect_hz" 3; then heard="$heard (half)"; else errors="not half the sine"; failures=$((failures + 1)); fi
    else
      errors="nothing recorded (see $name-rec.log)"
      failures=$((failures + 1))
    fi
  else
    errors="no JACK ports (see $name.log)"
    failures=$((failures + 1))
  fi
  kill "$jalv_pid" "$hold_pid" 2>/dev/null || true
  wait "$jalv_pid" "$hold_pid" 2>/dev/null || true
  rm -f "$hold"
  row "jalv 1.6 (JACK dummy)" "LV2" "$editor" "$loads" "$display_note" "$heard" "$errors"
}
if [[ "$hosts" == *" jalv "* ]]; then
  # A server of its own, on no sound card, not real-time, patient with a slow client.
  export JACK_DEFAULT_SERVER="vantrel-hosts-$$"
  export JACK_NO_AUDIO_RESERVATION=1
  jackd --no-realtime -t 5000 -d dummy -r 48000 -p 1024 >"$out/jackd.log" 2>&1 &
  jack_pids+=($!)
  jack_wait -w -t 10 >/dev/null 2>&1
  jalv_run jalv -
  if [ -n "${DISPLAY:-}" ]; then
    jalv_run jalv.gtk3 native
    jalv_run jalv.gtk3 web
  else
    row "jalv.gtk3" "LV2" "both" "-" "-" "-" "no display: run under xvfb-run"
    failures=$((failures + 1))
  fi
  stop_jack
fi

printf '%-22s %-5s %-7s | %-5s | %-12s | %-28s | %s\n' host format editor loads "editor" "pattern heard" errors
for r in "${rows[@]}"; do echo "$r"; done
echo "test-hosts: $failures failed"
[ "$failures" -eq 0 ]
