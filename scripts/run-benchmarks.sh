#!/usr/bin/env bash
# Runs every benchmark of a benchmark build; each prints its own ratios and adds its rows
# (tab-separated: measure, ratio, goal, met) to one table printed at the end.
set -euo pipefail
dir=$1
shopt -s nullglob
export FRAGDOCK_BENCH_TABLE
FRAGDOCK_BENCH_TABLE=$(mktemp)
trap 'rm -f "$FRAGDOCK_BENCH_TABLE"' EXIT
for b in "$dir"/*_bench; do
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
done
for s in bench/*.sh; do
    echo "== $s"
    bash "$s" "$dir"
done
echo
echo "== summary"
{
    printf 'measure\tratio\tgoal\tmet\n'
    cat "$FRAGDOCK_BENCH_TABLE"
} | column -t -s $'\t'
