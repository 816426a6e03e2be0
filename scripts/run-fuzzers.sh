#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds each; fails on any finding, and
# when a target did not load all of its seed corpus or found nothing to fuzz from. Closes
# with the count of targets that passed and failed.
# Every path handed to a target is absolute: the targets work in scratch folders of their own.
set -euo pipefail
dir=$(realpath "$1")
seconds=${2:-5}
corpora=$(realpath "$(dirname "$0")/../fuzz/corpus")
shopt -s nullglob
status=0
passed=0
failed=0
for target in "$dir"/*_fuzz; do
    name=$(basename "$target")
    log="$dir/$name.log"
    work=$(mktemp -d)
    mkdir "$work/corpus" "$work/tmp"
    seeds=0
    if [ -d "$corpora/$name" ]; then
        cp -r "$corpora/$name"/. "$work/corpus"/
        seeds=$(find "$work/corpus" -type f | wc -l)
    fi
    echo "fuzzing $name for ${seconds}s from $seeds seeds"
    ok=1
    # TMPDIR: the targets' scratch folders go with the work folder.
    if ! TMPDIR="$work/tmp" ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" \
            -print_final_stats=0 -artifact_prefix="$dir/$name-" "$work/corpus" >"$log" 2>&1; then
        tail -40 "$log"
        ok=0
    else
        loaded=$(sed -n 's/^INFO: seed corpus: files: \([0-9]*\).*/\1/p' "$log" | head -1)
        if [ "${loaded:-0}" -ne "$seeds" ] || ! grep -q 'INITED cov:' "$log"; then
            echo "$name: loaded ${loaded:-no} of $seeds seeds, or never started fuzzing:"
            tail -20 "$log"
            ok=0
        fi
    fi
    rm -rf "$work"
    if [ "$ok" -eq 1 ]; then
        passed=$((passed + 1))
    else
        echo "FAILED: $name"
        failed=$((failed + 1))
        status=1
    fi
done
if [ $((passed + failed)) -eq 0 ]; then
    echo "no fuzz target in $dir"
    status=1
fi
echo "$passed passed, $failed failed"
exit $status
