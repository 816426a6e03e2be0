#!/usr/bin/env bash
# make-demo.sh GAME DIR: makes DIR a game directory for fragdock from Debian's Freedoom data
# and chocolate-doom. GAME: doom2 (Freedoom Phase 2 as DOOM II, the default) or doom
# (Freedoom Phase 1 as DOOM). Running it again keeps what the player changed (default.cfg,
# settings, saves) and brings the wrappers and the shipped files up to date.
# FRAGDOCK_BUILD_DIR names the build with fragdock-port (default: build/ of this tree).
set -euo pipefail
game=${1:-doom2}
dir=${2:-build/demo-$game}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${FRAGDOCK_BUILD_DIR:-$here/build}
data=/usr/share/games/doom

case "$game" in
doom2) source_wad=$data/freedoom2.wad main_wad=doom2.wad ;;
doom) source_wad=$data/freedoom1.wad main_wad=doom.wad ;;
*) echo "make-demo.sh: GAME is doom2 or doom, not $game" >&2; exit 1 ;;
esac
[ -f "$source_wad" ] || { echo "make-demo.sh: $source_wad missing (package freedoom)" >&2; exit 1; }

mkdir -p "$dir"
ln -sfn "$source_wad" "$dir/$main_wad"
"$build/fragdock-port" "$dir" chocolate-doom

# The port's own configuration files in the game directory (the wrappers name them): the
# chat macros live in default.cfg, the ENDOOM screen that waits for a key is switched off
# in chocolate-doom.cfg.
if [ ! -e "$dir/default.cfg" ]; then
    cat >"$dir/default.cfg" <<'EOF'
show_endoom                   0
chatmacro0                    "No"
chatmacro1                    "I'm ready to kick butt!"
chatmacro2                    "I'm OK."
chatmacro3                    "I'm not looking too good!"
chatmacro4                    "Help!"
chatmacro5                    "You suck!"
chatmacro6                    "Next time, scumbag..."
chatmacro7                    "Come here!"
chatmacro8                    "I'll take care of it."
chatmacro9                    "Yes"
EOF
fi
if [ ! -e "$dir/chocolate-doom.cfg" ]; then
    printf 'show_endoom                   0\n' >"$dir/chocolate-doom.cfg"
fi

# The modem configuration the game's own set-up program would have written, so that
# "Setup modem" has something to edit.
if [ ! -e "$dir/modem.cfg" ]; then
    printf 'ATZ\r\n+++ATH0\r\n14400\r\nHayes compatible\r\n\r\n' >"$dir/modem.cfg"
fi

# What ships in a game directory, as it stands in the tree. The music set-up rewrites
# MIDPAK.ADV and the port word of MIDPAK.COM, so those two keep the player's choice.
if [ -d "$here/assets" ]; then
    for f in "$here/assets"/*; do
        name=$(basename "$f")
        case "$name" in
        MIDPAK.ADV | MIDPAK.COM) [ -e "$dir/$name" ] || cp -f "$f" "$dir/$name" ;;
        *) cp -rf "$f" "$dir/$name" ;;
        esac
    done
fi
echo "demo game directory: $dir ($game)"
