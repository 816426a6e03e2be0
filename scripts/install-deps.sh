#!/usr/bin/env bash
# Installs the Debian packages Fragdock needs to build, test and run; does nothing when
# everything is there. Uses sudo when not root.
set -euo pipefail
packages=(
    build-essential cmake pkg-config clang libclang-rt-14-dev
    libsdl2-dev libfluidsynth-dev libpng-dev libgtest-dev libgmock-dev libbenchmark-dev
    timgm6mb-soundfont freedoom freedm dosbox nasm
    chocolate-doom crispy-doom woof-doom dsda-doom  # every source port fragdock-port serves
    xvfb xauth xdotool imagemagick netpbm evilwm iproute2
    xfonts-base  # the X server's fonts: without them a port's message box never shows
)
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
