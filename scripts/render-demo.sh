#!/usr/bin/env bash
# Renders the default bank, one slot after another, into out/demo/.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

render=build/release/bin/vantrel-render
model=build/release/bin/vantrel-model
mkdir -p out/demo

# The bank's texts come from the model's catalog, so the demo always plays what ships.
mapfile -t bank < <("$model" catalog | python3 -c 'import json,sys; print("\n".join(json.load(sys.stdin)["bank"]))')
for i in "${!bank[@]}"; do
  out=$(printf 'out/demo/slot-%02d.wav' $((i + 1)))
  "$render" --pattern "${bank[$i]}" --out "$out"
  echo "render-demo: ${out}  ${bank[$i]}"
done
