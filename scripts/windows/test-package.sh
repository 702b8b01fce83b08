#!/usr/bin/env bash
# The Windows zip as a producer gets it: made by package.sh, unpacked, its module checked
# to import only Windows' own DLLs (no MinGW runtime beside it) and to export the VST3
# entry points, then loaded from the unpacked folder by the host suite under wine64.
# Run under an X server (xvfb-run).
#
#   test-package.sh BUILD_WINDOWS
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$(dirname "$0")/package.sh" "$build" "$work" >/dev/null
zip=$(ls "$work"/Vantrel-*-windows-x86_64.zip)
python3 - "$zip" "$work/unpacked" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = set(z.namelist())
    for wanted in ("Vantrel/INSTALL.txt", "Vantrel/Vantrel.vst3/Contents/x86_64-win/Vantrel.vst3"):
        if wanted not in names:
            sys.exit(f"test-package: {wanted} missing from the zip")
    if "Common Files\\VST3" not in z.read("Vantrel/INSTALL.txt").decode():
        sys.exit("test-package: the install note does not name the VST3 folder")
    z.extractall(sys.argv[2])
PY
module=$work/unpacked/Vantrel/Vantrel.vst3/Contents/x86_64-win/Vantrel.vst3

# MinGW's own runtime DLLs (libstdc++, libgcc, winpthread) are not on a producer's machine.
imports=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p')
if grep -qiE '^lib' <<<"$imports"; then
    echo "test-package: the module imports MinGW's runtime:" $(grep -iE '^lib' <<<"$imports") >&2
    exit 1
fi
exports=$(x86_64-w64-mingw32-objdump -p "$module" | sed -n '/Ordinal\/Name Pointer/,/^$/p')
for entry in GetPluginFactory InitDll ExitDll; do
    grep -q "\] $entry\$" <<<"$exports" || { echo "test-package: the module does not export $entry" >&2; exit 1; }
done

# The unpacked bundle in a host: scan, parameters, state saved and restored.
VANTREL_BUNDLE=$work/unpacked/Vantrel/Vantrel.vst3 WINEDEBUG=-all \
    WINEPREFIX=${WINEPREFIX:-$HOME/.cache/vantrel-mingw/wine} /usr/lib/wine/wine64 \
    "$build/bin/host_tests.exe" --gtest_brief=1 \
    --gtest_filter='HostScan.*:HostParameters.*:HostRobustness.StateRestoreBringsBackEveryParameterExactly'
echo "test-package: $(basename "$zip") installs and loads ($(wc -c <"$module") bytes module; imports:" \
    $(sort -f <<<"$imports" | tr '\n' ' ')")"
