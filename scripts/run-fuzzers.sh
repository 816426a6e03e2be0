#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each; fails on any finding.
set -euo pipefail
dir=$1
seconds=${2:-5}
shopt -s nullglob
status=0
for target in "$dir"/*_fuzz; do
    name=$(basename "$target")
    corpus="fuzz/corpus/$name"
    work=$(mktemp -d)
    [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
    echo "fuzzing $name for ${seconds}s"
    if ! ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -print_final_stats=0 \
            -artifact_prefix="$dir/$name-" "$work" >"$dir/$name.log" 2>&1; then
        tail -40 "$dir/$name.log"
        status=1
    fi
    rm -rf "$work"
done
exit $status
