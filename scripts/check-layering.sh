#!/usr/bin/env bash
# Fails when a file of the program includes a header of a folder above its own. Layers, lowest
# first: platform < toolkit < settings < requesters < gamedata < screens < waddb, serial, music
# < launcher; folders of one layer may include each other. gamedata/ reads and computes only: it
# includes nothing of toolkit/ or requesters/, the screens that show its results being in
# screens/. tools/, tests/, bench/ and fuzz/ stand above everything and are not checked. Only
# platform/ includes the libraries and the POSIX headers behind platform/platform.h (the build
# keeps SDL's headers from the rest, but png.h, fluidsynth.h, zip.h and xxhash.h sit where every
# compiler looks). Inside toolkit/ the screen's primitives sit below the fonts and the fonts below
# the panels and the display's set-up, so that video and font never need each other. Within the
# folders of circle_free, no two files (a header and its .cpp count as one) include each other,
# directly or through others.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"

declare -A layer=(
    [platform]=0 [toolkit]=1 [settings]=2 [requesters]=3 [gamedata]=4 [screens]=5
    [waddb]=6 [serial]=6 [music]=6 [launcher]=7
)

# What a folder may not include although it sits above it.
declare -A barred=([gamedata]='toolkit requesters')

system_headers='^[[:space:]]*#[[:space:]]*include[[:space:]]*<(SDL|fluidsynth|png\.h|zip\.h|xxhash\.h|X11/|unistd\.h|sys/|fcntl\.h|dirent\.h|dlfcn\.h|spawn\.h|poll\.h|termios\.h|pwd\.h|signal\.h)'

# Inside toolkit/: a file of the left includes none of the headers on the right.
toolkit_order=(
    'toolkit/video\.(h|cpp)$:toolkit/(font|font_glyphs|text_masks|panel|video_setup)\.h'
    'toolkit/(font|text_masks)\.(h|cpp)$:toolkit/(panel|video_setup)\.h'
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
        elif [[ " ${barred[$folder]-} " == *" $top "* ]]; then
            echo "$file:$line: $folder/ reads and computes only, and includes nothing of $top/"
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
                 --include='*.cpp' --include='*.h' || true)
done
for folder in "${!layer[@]}"; do
    [ "$folder" = platform ] || [ ! -d "$folder" ] && continue
    if grep -rnE "$system_headers" "$folder" --include='*.cpp' --include='*.h'; then
        echo "  ^ only platform/ includes these headers"
        status=1
    fi
done
for rule in "${toolkit_order[@]}"; do
    files=${rule%%:*}
    headers=${rule#*:}
    [ -d toolkit ] || continue
    while IFS= read -r file; do
        if grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$headers\"" "$file"; then
            echo "  ^ $file: toolkit's screen primitives sit below its fonts, and these below panels"
            status=1
        fi
    done < <(find toolkit -type f | grep -E "$files" || true)
done
circle_free=(launcher)
for folder in "${circle_free[@]}"; do
    [ -d "$folder" ] || continue
    # uses[X]: the files of the folder that X.h or X.cpp includes.
    declare -A uses=()
    for file in "$folder"/*.h "$folder"/*.cpp; do
        [ -e "$file" ] || continue
        name=$(basename "${file%.*}")
        pattern="s@^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$folder/([^\"]*)\.h\".*@\1@p"
        for target in $(sed -nE "$pattern" "$file"); do
            [ "$target" = "$name" ] || uses[$name]+=" $target"
        done
    done
    for start in "${!uses[@]}"; do
        # Walks what start reaches; start among it closes a circle.
        declare -A seen=()
        pending=(${uses[$start]})
        while [ ${#pending[@]} -gt 0 ]; do
            next=${pending[0]}
            pending=("${pending[@]:1}")
            [ -n "${seen[$next]+set}" ] && continue
            seen[$next]=1
            pending+=(${uses[$next]-})
        done
        if [ -n "${seen[$start]+set}" ]; then
            echo "$folder/$start: includes lead back to it (${uses[$start]# } ...)"
            status=1
        fi
        unset seen
    done
    unset uses
done
if [ "$status" -ne 0 ]; then
    echo "layering: $(basename "$0") found includes against the layers"
fi
exit "$status"
