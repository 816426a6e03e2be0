#!/usr/bin/env bash
# make-deb.sh [BUILD [OUT]]: a Debian package of the programs built in BUILD (default build/),
# written to OUT (default: this tree's top). Its dependencies are those of the binaries' shared
# libraries as Debian's own tools compute them; it recommends the ports and the data that make
# a game directory playable.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out=$(mkdir -p "${2:-$here}" && cd "${2:-$here}" && pwd)

version=$("$build/fragdock" --version | sed -nE 's/.* V([0-9][0-9.]*).*/\1/p')
[ -n "$version" ] || { echo "make-deb.sh: no version from $build/fragdock --version" >&2; exit 1; }
arch=$(dpkg --print-architecture)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
root=$stage/root

DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null
strip --strip-unneeded "$root"/usr/bin/*
# Debian keeps manual pages compressed and without time stamps.
gzip -9n "$root"/usr/share/man/man6/*.6
mkdir -p "$root/usr/share/doc/fragdock"
gzip -9nc "$here/README.md" >"$root/usr/share/doc/fragdock/README.md.gz"

# dpkg-shlibdeps reads the package list from a control file of a source tree.
mkdir -p "$stage/src/debian"
printf 'Source: fragdock\n\nPackage: fragdock\nArchitecture: any\n' >"$stage/src/debian/control"
shlibs=$(cd "$stage/src" && dpkg-shlibdeps -O -e"$root"/usr/bin/fragdock \
             -e"$root"/usr/bin/fragdock-session -e"$root"/usr/bin/fragdock-port \
             -e"$root"/usr/bin/fragdock-command 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$shlibs" ] || { echo "make-deb.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# The synthesiser's library and libzip are opened when music plays and an archive is unpacked,
# so no binary names them: each package's own dependency line, found by the library the build
# opens (its soname file, its pkg-config name).
for opened in fluidsynth:fluidsynth zip:libzip; do
    soname=$(cat "$build/${opened%%:*}.soname")
    package=$(dpkg-query -S "$(pkg-config --variable=libdir "${opened#*:}")/$soname" | cut -d: -f1)
    depends=$(dpkg-query --control-show "$package" shlibs | sed -n '1s/^[^ ]* [^ ]* //p')
    [ -n "$depends" ] || { echo "make-deb.sh: no package found for $soname" >&2; exit 1; }
    shlibs="$shlibs, $depends"
done

size=$(du -sk "$root/usr" | cut -f1)
mkdir -p "$root/DEBIAN"
cat >"$root/DEBIAN/control" <<CONTROL
Package: fragdock
Version: $version
Architecture: $arch
Maintainer: Fragdock developers <fragdock@localhost>
Installed-Size: $size
Depends: $shlibs
Recommends: chocolate-doom, crispy-doom, woof-doom, dsda-doom, freedoom, timgm6mb-soundfont | fluid-soundfont-gm
Suggests: dosbox
Section: games
Priority: optional
Description: graphical front end for DOOM, DOOM II and Heretic
 Fragdock sets every launch option of the game on one screen (level, skill,
 savegame, demo, single, IPX or serial play, add-on WADs, switches) and starts
 the game with them, through a source port or DOSBox. It inspects add-on WADs,
 draws a level's map, keeps a database of the player's WADs with ratings and
 play time, edits the modem settings and chat macros, and plays music.
 .
 fragdock-port makes a game directory for an installed source port;
 fragdock-session runs Fragdock again after every game.
CONTROL

deb="$out/fragdock_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz -b "$root" "$deb" >/dev/null
echo "$deb"
