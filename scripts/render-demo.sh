#!/usr/bin/env bash
# Renders the demo input through the default bank into out/demo/.
set -euo pipefail
echo "render-demo: not built yet"
