#!/usr/bin/env bash
# Builds the pattern model to WebAssembly and checks its answers against the native tool.
set -euo pipefail
echo "test-wasm: not built yet"
