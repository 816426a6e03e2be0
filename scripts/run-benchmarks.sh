#!/usr/bin/env bash
# Runs every benchmark of a benchmark build; each prints its own ratios.
set -euo pipefail
dir=$1
shopt -s nullglob
for b in "$dir"/*_bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
for s in bench/*.sh; do
    echo "== $s"
    bash "$s" "$dir"
done
