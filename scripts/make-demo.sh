#!/usr/bin/env bash
# make-demo.sh GAME DIR: makes DIR a game directory for fragdock from Debian's Freedoom data
# and chocolate-doom, through fragdock-port. GAME: doom2 (Freedoom Phase 2 as DOOM II, the
# default) or doom (Freedoom Phase 1 as DOOM). Running it again keeps what the player changed
# (default.cfg, settings, saves) and brings the wrappers and the shipped files up to date.
# FRAGDOCK_BUILD_DIR names the build with fragdock-port (default: build/ of this tree).
set -euo pipefail
game=${1:-doom2}
dir=${2:-build/demo-$game}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${FRAGDOCK_BUILD_DIR:-$here/build}
data=/usr/share/games/doom

# fragdock-port takes DOOM II over DOOM when both are about; DOOM is chosen by the
# directory's own copy of the Phase 1 data.
case "$game" in
doom2) ;;
doom)
    [ -f "$data/freedoom1.wad" ] || { echo "make-demo.sh: $data/freedoom1.wad missing (package freedoom)" >&2; exit 1; }
    mkdir -p "$dir"
    [ -e "$dir/freedoom1.wad" ] || ln -s "$data/freedoom1.wad" "$dir/freedoom1.wad"
    ;;
*) echo "make-demo.sh: GAME is doom2 or doom, not $game" >&2; exit 1 ;;
esac
mkdir -p "$dir"
"$build/fragdock-port" "$dir" chocolate-doom
echo "demo game directory: $dir ($game)"
