#!/usr/bin/env bash
# The archive as a producer gets it: unpacked into a temporary folder, its layout and
# modes, its launcher entry, install.sh and uninstall.sh run twice each for a user whose
# HOME is another temporary folder, and the unpacked bundles loaded by the host tests.
# usage: archive_test.sh BUILD_DIR VERSION LV2_URI
set -euo pipefail
build="$1" version="$2" uri="$3"
source "$(dirname "${BASH_SOURCE[0]}")/package_support.sh"

archive="$build/packages/Vantrel-$version-linux-x86_64.tar.gz"
begin_package_test "$archive"
mkdir "$work/unpacked"
tar -xzf "$archive" -C "$work/unpacked"
[ "$(ls "$work/unpacked")" = "Vantrel-$version-linux-x86_64" ] || fail "the archive holds $(ls "$work/unpacked") instead of one folder"
top="$work/unpacked/Vantrel-$version-linux-x86_64"

# Layout.
expected_top="README.txt app icons install.sh licences uninstall.sh Vantrel.lv2 Vantrel.vst3 vantrel.desktop"
[ "$(cd "$top" && ls | LC_ALL=C sort | tr '\n' ' ')" = "$(tr ' ' '\n' <<<"$expected_top" | LC_ALL=C sort | tr '\n' ' ')" ] ||
  fail "top folder holds: $(cd "$top" && ls | tr '\n' ' ')"
for f in Vantrel.vst3/Contents/x86_64-linux/Vantrel.so Vantrel.vst3/Contents/x86_64-linux/vantrel-webview \
         Vantrel.lv2/Vantrel.so Vantrel.lv2/manifest.ttl Vantrel.lv2/dsp.ttl Vantrel.lv2/ui.ttl Vantrel.lv2/vantrel-webview \
         app/Vantrel app/vantrel-webview licences/OFL-Sora.txt licences/OFL-Unbounded.txt \
         icons/hicolor/scalable/apps/vantrel.svg; do
  [ -f "$top/$f" ] || fail "no $f"
done
for size in 16 24 32 48 64 128 256 512; do
  png="$top/icons/hicolor/${size}x${size}/apps/vantrel.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon"
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  width=$((16#$(od -An -tx1 -j16 -N4 "$png" | tr -d ' \n')))
  height=$((16#$(od -An -tx1 -j20 -N4 "$png" | tr -d ' \n')))
  [ "${width}x$height" = "${size}x$size" ] || fail "the ${size}x${size} icon is ${width}x$height"
done
check_modes "$top" install.sh uninstall.sh app/Vantrel app/vantrel-webview \
  Vantrel.vst3/Contents/x86_64-linux/vantrel-webview Vantrel.lv2/vantrel-webview
pass "layout and modes of $(find "$top" -type f | wc -l) files"
pass "$(check_stripped "$top") programs and modules stripped"
# Only the packaged copies: the build's bundle keeps the symbols the soak attributes by.
grep -q '\.symtab' <<<"$(readelf -S "$build/Vantrel.vst3/Contents/x86_64-linux/Vantrel.so")" ||
  fail "packing stripped the build folder's module"
desktop-file-validate "$top/vantrel.desktop" || fail "desktop-file-validate rejects vantrel.desktop"
pass "desktop-file-validate"

# A user's install, twice, beside things of theirs that must stay.
export HOME="$work/home"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME/.vst3/Other.vst3" "$HOME/.config/Vantrel" "$HOME/.local/share/applications"
echo keep >"$HOME/.config/Vantrel/library.json"
echo keep >"$HOME/.local/share/applications/other.desktop"
theirs="$(files "$HOME")"

(cd / && sh "$top/install.sh" >/dev/null) || fail "install.sh failed"
first="$(listing "$HOME")"
sh "$top/install.sh" >/dev/null || fail "install.sh failed when run again"
[ "$first" = "$(listing "$HOME")" ] || fail "a second install.sh leaves another tree: $(diff <(echo "$first") <(listing "$HOME"))"
diff -r "$top/Vantrel.vst3" "$HOME/.vst3/Vantrel.vst3" >/dev/null || fail "the installed VST3 differs from the archive's"
diff -r "$top/Vantrel.lv2" "$HOME/.lv2/Vantrel.lv2" >/dev/null || fail "the installed LV2 differs from the archive's"
[ "$(readlink -f "$HOME/.local/bin/vantrel")" = "$HOME/.local/lib/vantrel/Vantrel" ] || fail "\$HOME/.local/bin/vantrel is not the app"
[ -x "$HOME/.local/lib/vantrel/vantrel-webview" ] || fail "the app's web view program is not beside it"
installed_desktop="$HOME/.local/share/applications/vantrel.desktop"
grep -qx "Exec=\"$HOME/.local/bin/vantrel\"" "$installed_desktop" || fail "the launcher entry runs $(grep ^Exec= "$installed_desktop")"
desktop-file-validate "$installed_desktop" || fail "desktop-file-validate rejects the installed entry"
for size in 16 48 256; do
  [ -f "$HOME/.local/share/icons/hicolor/${size}x${size}/apps/vantrel.png" ] || fail "no installed ${size}x${size} icon"
done
[ -f "$HOME/.local/share/icons/hicolor/scalable/apps/vantrel.svg" ] || fail "no installed SVG icon"
[ -z "$(find "$HOME" -name '*.installing')" ] || fail "install.sh left temporary copies"
pass "install.sh twice gives the same tree"

# The installed app starts and quits by itself (its own clock, no sound card needed).
if [ -n "${DISPLAY:-}" ]; then
  mkdir "$work/app-home"
  app="$HOME/.local/bin/vantrel"
  HOME="$work/app-home" VANTREL_EDITOR=native timeout 60 "$app" --clock --quit-after 1 >"$work/app.log" 2>&1 ||
    fail "the installed app does not run: $(cat "$work/app.log")"
  pass "the installed app runs"
fi

sh "$top/uninstall.sh" >/dev/null || fail "uninstall.sh failed"
sh "$top/uninstall.sh" >/dev/null || fail "uninstall.sh failed when nothing was installed"
# What is left is what was there before, and the empty folders install.sh made.
[ "$(files "$HOME")" = "$theirs" ] || fail "uninstall.sh leaves: $(diff <(echo "$theirs") <(files "$HOME"))"
pass "uninstall.sh twice removes exactly what was installed"

load_in_hosts "$build" "$top/Vantrel.vst3" "$top/Vantrel.lv2" "$uri"
pass "the host tests load the unpacked bundles"
