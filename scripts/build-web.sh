#!/usr/bin/env bash
# Makes build/web/: the web editor's page as the plug-in serves it (index.html, app.css,
# app.js, model.js, fonts/...), a plain folder any local web server can serve.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

out=build/web
model=$(bash scripts/build-model-js.sh | tail -n 1)
mkdir -p "$out/fonts"
node_modules/.bin/esbuild web/src/app.mjs --bundle --format=iife --target=es2020 --log-level=warning \
    --outfile="$out/app.js.tmp"
mv "$out/app.js.tmp" "$out/app.js"
cp web/index.html web/app.css "$out/"
cp "$model" "$out/model.js"
fonts=node_modules/@expo-google-fonts
cp "$fonts/unbounded/900Black/Unbounded_900Black.ttf" "$out/fonts/Unbounded-Black.ttf"
cp "$fonts/sora/500Medium/Sora_500Medium.ttf" "$out/fonts/Sora-Medium.ttf"
cp "$fonts/sora/700Bold/Sora_700Bold.ttf" "$out/fonts/Sora-Bold.ttf"
cp web/fonts/groove.flac "$out/fonts/"
echo "web: $out is ready"
