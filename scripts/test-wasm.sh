#!/usr/bin/env bash
# Builds the pattern model to WebAssembly (build/release/wasm/model.js, see build-model-js.sh)
# and checks that its answers equal the native vantrel-model's.
#
#   scripts/test-wasm.sh [PATH/TO/vantrel-model]   (default build/release/bin/vantrel-model,
#                                                    or $VANTREL_MODEL_TOOL)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

tool=${1:-${VANTREL_MODEL_TOOL:-build/release/bin/vantrel-model}}
js=$(bash scripts/build-model-js.sh | tail -n 1)

if [[ ! -x "$tool" ]]; then
    echo "test-wasm: native tool $tool not found; build it first (make build)" >&2
    exit 1
fi
node tests/web/model_smoke.mjs "$js" "$tool" tests/web/edge_texts.txt tests/web/operation_calls.txt
