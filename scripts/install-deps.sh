#!/usr/bin/env bash
# install-deps.sh [run|test]: installs the Debian packages Fragdock needs to build and run it
# in the demo game directory (run), or also to test, fuzz, benchmark and package it (test, the
# default); does nothing when everything is there. Uses sudo when not root.
set -euo pipefail
profile=${1:-test}
run_packages=(
    build-essential cmake pkg-config
    libsdl2-dev libfluidsynth-dev libpng-dev libzip-dev libxxhash-dev
    timgm6mb-soundfont freedoom chocolate-doom  # the demo game directory and its music
)
test_packages=(
    clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
    freedm dosbox nasm
    crispy-doom woof-doom dsda-doom  # every other source port fragdock-port serves
    xvfb xauth xdotool imagemagick netpbm evilwm iproute2
    xfonts-base  # the X server's fonts: without them a port's message box never shows
)
case "$profile" in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
*) echo "install-deps.sh: run or test, not $profile" >&2; exit 1 ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
