#!/usr/bin/env bash
# Installs every Debian and npm package the build and the tests need.
# Idempotent: packages already present are skipped, so a warm machine pays nothing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

debian_packages=(
  build-essential cmake ninja-build pkg-config git ccache
  juce-modules-source juce-tools
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev
  libxinerama-dev libxcursor-dev libxext-dev libcurl4-openssl-dev libgtk-3-dev
  libwebkit2gtk-4.0-dev libjack-jackd2-dev ladspa-sdk
  libflac-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  emscripten
  xvfb xauth sox flac python3 clang-format
  clang-14 libclang-rt-14-dev
  chromium fonts-dejavu-core
  lilv-utils lv2-dev sordi
  dpkg-dev lintian desktop-file-utils librsvg2-bin
)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive

missing=()
for p in "${debian_packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
else
  echo "install-deps: Debian packages present"
fi

# Node.js comes with the machine image (with its own npm); install Debian's
# only where none is present, since the two conflict.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing=(nodejs npm)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

# npm packages (fonts for the editors, browser driver for the page tests) are
# pinned in package-lock.json; install only when node_modules is missing or stale.
if [ -f "$here/package.json" ]; then
  stamp="$here/node_modules/.install-stamp"
  if [ ! -f "$stamp" ] || [ "$here/package-lock.json" -nt "$stamp" ]; then
    echo "install-deps: installing npm packages"
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
    touch "$stamp"
  else
    echo "install-deps: npm packages present"
  fi
fi
