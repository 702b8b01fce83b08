#!/usr/bin/env bash
# One version number: the project's (CMakeLists.txt). The sources hold no copy of it,
# and the plug-in's answers agree with it: the web bridge's hello, the saved state's
# pluginVersion, the update check's comparison (a document at this version is no
# update, one a patch later is), the packages' names and the Debian version. The VST3
# factory's version is the host tests' (FactoryEntryPoint.TwoClassesWithTheirRecords).
# usage: version_test.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build="$1" version="$2" source_dir="$3"
source "$(dirname "${BASH_SOURCE[0]}")/package_support.sh"

[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the project version '$version' is not three numbers"
escaped="${version//./\\.}"
copies="$(cd "$source_dir" && grep -rnE "(^|[^0-9.])$escaped([^0-9.]|$)" src web/src web/index.html tools packaging cmake scripts || true)"
[ -z "$copies" ] || fail "the version is written out again (set it only in CMakeLists.txt):"$'\n'"$copies"
pass "the sources name the version only in CMakeLists.txt"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"

hello="$(echo '{"call":"hello"}' | "$build/bin/vantrel-bridge" | tail -n 1)"
grep -q "\"version\": *\"$escaped\"" <<<"$hello" || fail "the bridge's hello says: ${hello:0:300}"
pass "hello: $version"

"$build/bin/vantrel-render" --seconds 0.1 --out "$work/out.wav" --save-state "$work/state.bin" 2>/dev/null
grep -aq "pluginVersion=\"$escaped\"" "$work/state.bin" || fail "the saved state's pluginVersion is not $version"
pass "saved state: $version"

# The update check against a document at this version, then at the next patch.
IFS=. read -r major minor patch <<<"$version"
check_against() {
  printf '{"version": "%s"}' "$1" >"$work/version.json"
  rm -f "$HOME/.config/Vantrel/update_check.json"
  # The check runs on a thread of its own: ask for the hello reply until it reports the
  # check done (for at most a minute).
  local reply=""
  coproc BRIDGE { VANTREL_VERSION_URL="file://$work/version.json" "$build/bin/vantrel-bridge"; }
  echo '{"call":"checkUpdates"}' >&"${BRIDGE[1]}"
  for _ in $(seq 120); do
    echo '{"call":"hello"}' >&"${BRIDGE[1]}"
    while IFS= read -r line <&"${BRIDGE[0]}"; do
      case "$line" in '{"result":{'*) reply="$line"; break ;; esac
    done
    grep -q '"update":{"available":[a-z]*,"version":"[^"]\+","busy":false}' <<<"$reply" && break
    sleep 0.5
  done
  eval "exec ${BRIDGE[1]}>&-" # end of input: the tool quits
  wait "$BRIDGE_PID" || true
  grep -o '"update":{"available":[a-z]*' <<<"$reply" | sed 's/.*://'
}
[ "$(check_against "$version")" = false ] || fail "a document at $version reads as an update"
[ "$(check_against "$major.$minor.$((patch + 1))")" = true ] || fail "a document at $major.$minor.$((patch + 1)) reads as no update"
pass "the update check compares with $version"

# The packages, when `make package` has made them.
if [ -d "$build/packages" ]; then
  [ -f "$build/packages/Vantrel-$version-linux-x86_64.tar.gz" ] || fail "no archive of $version"
  deb="$build/packages/vantrel_${version}_amd64.deb"
  [ -f "$deb" ] && [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "no Debian package of $version"
  pass "packages: $version"
fi
