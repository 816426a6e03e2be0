#!/usr/bin/env bash
# Runs every part of the tests (the normal build's, the sanitized build's, the fuzz targets),
# each to its end whatever the others did, and closes with one line a part: how many passed
# and failed, or why none ran. Fails when any part failed.
# Usage: run-tests.sh MAKE [TARGET...] (default: unit-test asan-test fuzz-test)
set -uo pipefail
make=${1:-make}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(unit-test asan-test fuzz-test)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

summary=()
failures=()
status=0
for target in "${targets[@]}"; do
    part=${target%-test}
    log="$logs/$part.log"
    $make --no-print-directory "$target" 2>&1 | tee "$log"
    code=${PIPESTATUS[0]}
    [ "$code" -ne 0 ] && status=1
    # ctest: "100% tests passed, 0 tests failed out of 812"; the fuzz runner: "N passed, N
    # failed". A part that stopped before either (a build that failed) says so.
    line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -n "$line" ]; then
        failed=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        skipped=$(grep -cE '^\s*[0-9]+ - .* \(Skipped\)$' "$log")
        counts="$((total - failed - skipped)) passed, $failed failed"
        [ "$skipped" -gt 0 ] && counts="$counts, $skipped skipped"
        while read -r name; do
            failures+=("$part: $name")
        done < <(sed -n '/^The following tests FAILED:/,/^[^[:space:]]/s/^\s*[0-9]* - //p' "$log")
    else
        line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$log" | tail -1)
        counts=$line
        while read -r name; do
            failures+=("$part: $name")
        done < <(sed -n 's/^FAILED: //p' "$log")
    fi
    if [ -z "$counts" ]; then
        counts="no test ran (make $target stopped with status $code)"
    elif [ "$code" -ne 0 ] && [[ $counts == *" 0 failed"* ]]; then
        # Every test passed yet the part failed: what failed is outside the counts.
        counts="$counts, yet make $target stopped with status $code"
    fi
    summary+=("$part: $counts")
done

echo
for f in "${failures[@]}"; do
    echo "failed in $f"
done
for s in "${summary[@]}"; do
    echo "$s"
done
exit $status
