#!/usr/bin/env bash
# Fails when a file of the program includes a header of a folder above its own. Layers, lowest
# first: platform < toolkit < settings < requesters < gamedata < waddb, serial, music <
# launcher; folders of one layer may include each other. tools/, tests/, bench/ and fuzz/
# stand above everything and are not checked.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

declare -A layer=(
    [platform]=0 [toolkit]=1 [settings]=2 [requesters]=3 [gamedata]=4
    [waddb]=5 [serial]=5 [music]=5 [launcher]=6
)

status=0
for folder in "${!layer[@]}"; do
    [ -d "$folder" ] || continue
    while IFS= read -r hit; do
        # hit: FILE:LINE:#include "DIR/..."
        file=${hit%%:*}
        rest=${hit#*:}
        line=${rest%%:*}
        target=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$rest")
        top=${target%%/*}
        if [ "$top" = "$target" ] || [ -z "${layer[$top]+set}" ]; then
            echo "$file:$line: includes \"$target\", which is in no layer"
            status=1
        elif [ "${layer[$top]}" -gt "${layer[$folder]}" ]; then
            echo "$file:$line: $folder/ includes \"$target\" from the higher $top/"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
                 --include='*.cpp' --include='*.h' || true)
done
if [ "$status" -ne 0 ]; then
    echo "layering: $(basename "$0") found includes against the layers"
fi
exit "$status"
