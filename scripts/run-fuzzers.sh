#!/usr/bin/env bash
# Runs every fuzz target in BIN for SECONDS each, starting from the checked-in corpus
# and from what earlier runs found, and prints each target's executions.
set -euo pipefail
bin=${1:?usage: run-fuzzers.sh BIN SECONDS}
seconds=${2:?usage: run-fuzzers.sh BIN SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$bin/.." && pwd)
mkdir -p "$build/found"
status=0
for fuzzer in "$bin"/fuzz_*; do
    name=${fuzzer##*/fuzz_}
    work="$build/work/$name"
    mkdir -p "$work"
    log="$build/found/$name.log"
    echo "== $name: ${seconds}s"
    if ! "$fuzzer" "$work" "$root/fuzz/corpus/$name" -max_total_time="$seconds" -max_len=65536 \
        -artifact_prefix="$build/found/$name-" -print_final_stats=1 >"$log" 2>&1; then
        status=1
        echo "   FOUND a fault: see $log"
        grep -E "ERROR|fuzz check failed|Test unit written" "$log" | head -5 || true
    fi
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$log" | sed 's/^/   /' || true
done
exit $status
