# shellcheck shell=bash
# Helpers shared by the package tests (sourced).
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }

# Fails unless the package FILE was made, and sets $work to a temporary folder that is
# removed when the test ends. usage: begin_package_test FILE
begin_package_test() {
  [ -f "$1" ] || fail "no $1"
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
}

# Every folder 755, every file 644 but the named programs 755, no other kinds of
# file than folders, files and the named links. usage: check_modes ROOT PROGRAM... (paths under ROOT)
check_modes() {
  local root="$1"; shift
  local programs=" $* "
  local bad=""
  while IFS= read -r -d '' entry; do
    local rel="${entry#"$root"/}" kind mode
    kind="$(stat -c %F "$entry")"
    mode="$(stat -c %a "$entry")"
    case "$kind" in
      directory) [ "$mode" = 755 ] || bad+="$rel is a folder of mode $mode"$'\n' ;;
      "regular file" | "regular empty file")
        if [[ "$programs" == *" $rel "* ]]; then
          [ "$mode" = 755 ] || bad+="$rel is a program of mode $mode"$'\n'
        else
          [ "$mode" = 644 ] || bad+="$rel is a file of mode $mode"$'\n'
        fi ;;
      "symbolic link") [[ "$programs" == *" $rel "* ]] || bad+="$rel is an unexpected link"$'\n' ;;
      *) bad+="$rel is a $kind"$'\n' ;;
    esac
  done < <(find "$root" -mindepth 1 -print0)
  [ -z "$bad" ] || fail "modes: $bad"
}

# The ELF files under a folder carry no symbol table (stripped) but keep the dynamic
# symbols a host looks up.
check_stripped() {
  local found=0
  while IFS= read -r -d '' f; do
    [ "$(head -c 4 "$f" | od -An -tx1 | tr -d ' \n')" = 7f454c46 ] || continue
    found=$((found + 1))
    if grep -q '\.symtab' <<<"$(readelf -S "$f")"; then fail "$f is not stripped"; fi
  done < <(find "$1" -type f -print0)
  [ "$found" -gt 0 ] || fail "no programs or modules under $1"
  echo "$found"
}

# The files a folder holds, relative to it, with their modes: what a second run of an
# installer must leave exactly as the first did.
listing() { (cd "$1" && find . -printf '%p %M %l\n' | LC_ALL=C sort); }
# The same without the folders (which an uninstaller may leave, empty).
files() { (cd "$1" && find . ! -type d -printf '%p %M %l\n' | LC_ALL=C sort); }

# The host tests and Debian's LV2 tools load the extracted bundles as a DAW would.
load_in_hosts() {
  local build="$1" vst3="$2" lv2="$3" uri="$4" source_dir
  source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
  # One process a test where a test counts on a fresh load of the module, as ctest runs them.
  local filter
  for filter in 'HostScan.*' FactoryEntryPoint.ModuleExportsOnlyTheEntryPoints FactoryEntryPoint.FactoryInformation \
      FactoryEntryPoint.TwoClassesWithTheirRecords FactoryEntryPoint.ClassIdBytesOnThisPlatform \
      FactoryEntryPoint.SameAnswersOnEveryLoad 'RatesAndBlocks/HostLatency.*/48000Hz_512' 'Lv2Parameters.*' \
      'BlockSizes/Lv2Render.*/512' 'Formats/WebEditorInHost.*'; do
    VANTREL_BUNDLE="$vst3" VANTREL_LV2_BUNDLE="$lv2" "$build/bin/host_tests" --gtest_brief=1 --gtest_filter="$filter" \
      >"$vst3.log" 2>&1 || fail "the host tests $filter fail on $vst3 and $lv2: $(cat "$vst3.log")"
    grep -q '^\[  PASSED  \] [1-9]' "$vst3.log" || fail "no host test matches $filter"
  done
  rm -f "$vst3.log"
  bash "$source_dir/tests/host/lv2_bundle_check.sh" "$lv2" "$uri" >/dev/null ||
    fail "Debian's LV2 tools do not read $lv2"
}
