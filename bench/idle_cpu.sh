#!/usr/bin/env bash
# Idle cost of a waiting screen: fragdock in a window under Xvfb, left alone; prints the CPU
# it used over 10 seconds as a share of one core. Goal: under 1%.
# Usage: bench/idle_cpu.sh BUILD_DIR [GAME_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
fragdock=${FRAGDOCK_BIN:-$build/fragdock}  # FRAGDOCK_BIN measures another program
seconds=10
warmup=4
[ -x "$fragdock" ] || { echo "idle_cpu: no $fragdock"; exit 1; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed"; exit 1; }

work=$(mktemp -d)
game=${2:-$work/game}
if [ -z "${2:-}" ]; then
    # The main screen at once: a music configuration (no set-up dialog) and an empty
    # RunInfo file (no splash), as after a game played without an add-on WAD.
    mkdir -p "$game"
    printf '[MUSIC]\r\nDEVICE=0\r\n' >"$game/fragdock.cfg"
    : >"$game/fragdock.___"
fi
xvfb_pid=""
app_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "idle_cpu: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

(cd "$game" && FRAGDOCK_VIDEO=sdl SDL_AUDIODRIVER=dummy exec "$fragdock" \
    >"$work/out" 2>"$work/err" </dev/null) &
app_pid=$!
sleep "$warmup"

ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat" 2>/dev/null; }
before=$(ticks) || true
if [ -z "$before" ]; then
    wait "$app_pid" && status=0 || status=$?
    app_pid=""
    echo "idle_cpu: fragdock ended within ${warmup}s (status $status), no screen to measure:"
    head -5 "$work/err"
    exit 1
fi
sleep "$seconds"
after=$(ticks) || true
if [ -z "$after" ]; then
    echo "idle_cpu: fragdock ended during the measurement"
    exit 1
fi
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle CPU: %.2f%% of a core over %d s (goal < 1%%)\n", 100 * t / hz / s, s }'
