#!/usr/bin/env bash
# Idle cost of a waiting screen: fragdock's main screen in a window and chocolate-setup's menu,
# side by side on one Xvfb, left alone over the same 10 seconds; prints the clock ticks each
# used. Goal: fragdock no more than chocolate-setup, and at most 2 ticks.
# Usage: bench/idle_cpu.sh BUILD_DIR [GAME_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
fragdock=${FRAGDOCK_BIN:-$build/fragdock}  # FRAGDOCK_BIN measures another program
seconds=10
warmup=4
[ -x "$fragdock" ] || { echo "idle_cpu: no $fragdock"; exit 1; }
command -v Xvfb >/dev/null || { echo "idle_cpu: Xvfb is not installed"; exit 1; }
setup=$(PATH="$PATH:/usr/games" command -v chocolate-setup || true)

work=$(mktemp -d)
game=${2:-$work/game}
if [ -z "${2:-}" ]; then
    # The main screen at once: a music configuration (no set-up dialog) and an empty
    # RunInfo file (no splash), as after a game played without an add-on WAD.
    mkdir -p "$game"
    printf '[MUSIC]\r\nDEVICE=0\r\n' >"$game/fragdock.cfg"
    : >"$game/fragdock.___"
fi
mkdir -p "$work/home"
xvfb_pid=""
app_pid=""
setup_pid=""
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$setup_pid" ] && kill "$setup_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "idle_cpu: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

(cd "$game" && HOME="$work/home" FRAGDOCK_VIDEO=sdl SDL_AUDIODRIVER=dummy exec "$fragdock" \
    >"$work/out" 2>"$work/err" </dev/null) &
app_pid=$!
if [ -n "$setup" ]; then
    (cd "$work/home" && HOME="$work/home" SDL_AUDIODRIVER=dummy exec "$setup" \
        >/dev/null 2>&1 </dev/null) &
    setup_pid=$!
fi
sleep "$warmup"

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null; }
before=$(ticks "$app_pid") || true
setup_before=""
[ -n "$setup_pid" ] && setup_before=$(ticks "$setup_pid" || true)
if [ -z "$before" ]; then
    wait "$app_pid" && status=0 || status=$?
    app_pid=""
    echo "idle_cpu: fragdock ended within ${warmup}s (status $status), no screen to measure:"
    head -5 "$work/err"
    exit 1
fi
sleep "$seconds"
after=$(ticks "$app_pid") || true
setup_after=""
[ -n "$setup_before" ] && setup_after=$(ticks "$setup_pid" || true)
if [ -z "$after" ]; then
    echo "idle_cpu: fragdock ended during the measurement"
    exit 1
fi
hz=$(getconf CLK_TCK)
used=$((after - before))
awk -v t=$used -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "fragdock idle:        %d ticks, %.2f%% of a core over %d s\n", t, 100 * t / hz / s, s }'
# The yardstick: chocolate-setup's menu, an SDL2 program that waits for its events.
goal=2
if [ -n "$setup_after" ]; then
    setup_used=$((setup_after - setup_before))
    awk -v t=$setup_used -v hz="$hz" -v s="$seconds" \
        'BEGIN { printf "chocolate-setup idle: %d ticks, %.2f%% of a core over %d s\n", t, 100 * t / hz / s, s }'
    [ "$setup_used" -gt "$goal" ] && goal=$setup_used
    what="Idle window ${seconds} s: clock ticks (chocolate-setup: $setup_used)"
else
    echo "chocolate-setup is not installed: no yardstick, goal $goal ticks"
    what="Idle window ${seconds} s: clock ticks (no chocolate-setup)"
fi
if [ -n "${FRAGDOCK_BENCH_TABLE:-}" ]; then
    met=met
    [ "$used" -gt "$goal" ] && met="NOT MET"
    printf '%s\t%d\t<= %d\t%s\n' "$what" "$used" "$goal" "$met" >>"$FRAGDOCK_BENCH_TABLE"
fi
