#!/usr/bin/env bash
# The Windows bundle as a zip with a short install note:
#   package.sh BUILD_WINDOWS OUT_DIR   ->  OUT_DIR/Vantrel-<version>-windows-x86_64.zip
set -euo pipefail
build=$1
out=$2
module=$build/Vantrel.vst3/Contents/x86_64-win/Vantrel.vst3
[[ -f $module ]] || { echo "package.sh: no Windows build in $build (make windows)" >&2; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
mkdir -p "$out"
zip=$out/Vantrel-$version-windows-x86_64.zip
# The module is stripped in the package only (as the Linux packages' binaries are): the
# build's copy keeps its symbols for debugging.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp -r "$build/Vantrel.vst3" "$stage/"
x86_64-w64-mingw32-strip "$stage/Vantrel.vst3/Contents/x86_64-win/Vantrel.vst3"
python3 - "$stage/Vantrel.vst3" "$zip" "$version" <<'PY'
import os, sys, zipfile
bundle, target, version = sys.argv[1:]
note = f"""Vantrel {version} for Windows (64-bit VST3)

Install: copy the folder Vantrel.vst3 into
    C:\\Program Files\\Common Files\\VST3
(create that folder if it is missing), then let your host rescan its plug-ins.
Uninstall: delete C:\\Program Files\\Common Files\\VST3\\Vantrel.vst3.

Your own patterns and settings are kept in %APPDATA%\\Vantrel and stay when you
uninstall. The plug-in opens its native editor on Windows.
"""
tmp = target + ".tmp"
with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("Vantrel/INSTALL.txt", note.replace("\n", "\r\n"))
    for root, _, files in os.walk(bundle):
        for name in sorted(files):
            path = os.path.join(root, name)
            z.write(path, os.path.join("Vantrel", os.path.relpath(path, os.path.dirname(bundle))))
os.replace(tmp, target)
PY
echo "package.sh: $zip"
