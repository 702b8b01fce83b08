#!/usr/bin/env bash
# The Debian package without installing it: its control fields (computed Depends, the
# web view's library as Recommends), its files extracted into a temporary root with
# their layout, modes and owners, lintian with no error, the launcher entry, and the
# extracted bundles loaded by the host tests.
# usage: deb_test.sh BUILD_DIR VERSION LV2_URI
set -euo pipefail
build="$1" version="$2" uri="$3"
source "$(dirname "${BASH_SOURCE[0]}")/package_support.sh"

deb="$build/packages/vantrel_${version}_amd64.deb"
begin_package_test "$deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = vantrel ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "version $(field Version), not $version"
[ "$(field Architecture)" = amd64 ] || fail "architecture $(field Architecture)"
depends="$(field Depends)"
# dpkg-shlibdeps' answer for what the modules and the app link: the C and C++
# run-times and the libraries of sound, fonts and windows JUCE uses.
names="$(sed 's/ *([^)]*)//g' <<<"$depends" | tr -d ' ' | tr ',|' '\n\n')"
for lib in libc6 libstdc++6 libgcc-s1 libasound2 libfreetype6 libcurl4 libflac12 libvorbis0a; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done
grep -q webkit <<<"$depends" && fail "Depends names the web view's library: $depends"
[ "$(field Recommends)" = libwebkit2gtk-4.0-37 ] || fail "Recommends is '$(field Recommends)'"
pass "control: Depends: $depends; Recommends: $(field Recommends)"

# Every file belongs to root.
owners="$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)"
[ "$owners" = root/root ] || fail "owners: $owners"

root="$work/root"
dpkg-deb -x "$deb" "$root"
for f in usr/lib/vst3/Vantrel.vst3/Contents/x86_64-linux/Vantrel.so usr/lib/vst3/Vantrel.vst3/Contents/x86_64-linux/vantrel-webview \
         usr/lib/lv2/Vantrel.lv2/Vantrel.so usr/lib/lv2/Vantrel.lv2/manifest.ttl usr/lib/lv2/Vantrel.lv2/vantrel-webview \
         usr/lib/vantrel/Vantrel usr/lib/vantrel/vantrel-webview usr/share/applications/vantrel.desktop \
         usr/share/icons/hicolor/scalable/apps/vantrel.svg usr/share/icons/hicolor/48x48/apps/vantrel.png \
         usr/share/doc/vantrel/copyright usr/share/doc/vantrel/changelog.gz usr/share/man/man1/vantrel.1.gz; do
  [ -f "$root/$f" ] || fail "no /$f"
done
[ "$(cd "$root" && ls -d usr/* | tr '\n' ' ')" = "usr/bin usr/lib usr/share " ] || fail "usr holds $(ls "$root/usr")"
[ "$(readlink "$root/usr/bin/vantrel")" = ../lib/vantrel/Vantrel ] || fail "/usr/bin/vantrel is not a link to the app"
[ "$(ls "$root/usr/bin")" = vantrel ] || fail "/usr/bin holds $(ls "$root/usr/bin")"
check_modes "$root" usr/bin/vantrel usr/lib/vantrel/Vantrel usr/lib/vantrel/vantrel-webview \
  usr/lib/vst3/Vantrel.vst3/Contents/x86_64-linux/vantrel-webview usr/lib/lv2/Vantrel.lv2/vantrel-webview
pass "layout and modes of $(find "$root" -type f | wc -l) files"
pass "$(check_stripped "$root") programs and modules stripped"
changelog="$(zcat "$root/usr/share/doc/vantrel/changelog.gz")"
[[ "$changelog" == "vantrel ($version) "* ]] || fail "the changelog is not of $version: ${changelog%%$'\n'*}"

desktop-file-validate "$root/usr/share/applications/vantrel.desktop" || fail "desktop-file-validate rejects the entry"
pass "desktop-file-validate"

# lintian: no error. Its warnings are listed in the README with their reasons.
lintian_out="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>"$work/lintian.err")" ||
  fail "lintian: $lintian_out $(cat "$work/lintian.err")"
echo "${lintian_out:-lintian: no tags}"
pass "lintian reports no error"

load_in_hosts "$build" "$root/usr/lib/vst3/Vantrel.vst3" "$root/usr/lib/lv2/Vantrel.lv2" "$uri"
pass "the host tests load the extracted bundles"
