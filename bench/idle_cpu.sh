#!/usr/bin/env bash
# Idle cost of a waiting screen: fragdock's main screen in a window and chocolate-setup's menu,
# side by side on one Xvfb, left alone over the same 10 seconds; prints the clock ticks each
# used (goal: fragdock no more than chocolate-setup, and at most 2 ticks) and the times each
# woke up: its threads' voluntary context switches, which ticks cannot see (goal: no more
# than chocolate-setup), with the involuntary ones beside them.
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
# "VOLUNTARY INVOLUNTARY" context switches of all the process's threads.
switches() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches/ { v += $2 } /^nonvoluntary_ctxt_switches/ { n += $2 }
             END { print v + 0, n + 0 }'
}
before=$(ticks "$app_pid") || true
switches_before=$(switches "$app_pid")
setup_switches_before=""
[ -n "$setup_pid" ] && setup_switches_before=$(switches "$setup_pid")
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
switches_after=$(switches "$app_pid")
setup_switches_after=""
[ -n "$setup_pid" ] && setup_switches_after=$(switches "$setup_pid")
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

# Wake-ups: the voluntary switches over the same seconds.
delta() { awk -v a="$1" -v b="$2" 'BEGIN { split(a, x, " "); split(b, y, " "); print y[1] - x[1], y[2] - x[2] }'; }
read -r woke forced <<<"$(delta "$switches_before" "$switches_after")"
echo "fragdock idle:        $woke wake-ups, $forced involuntary switches over $seconds s"
wake_goal=0
wake_what="Idle window ${seconds} s: wake-ups (no chocolate-setup)"
if [ -n "$setup_switches_after" ]; then
    read -r setup_woke setup_forced <<<"$(delta "$setup_switches_before" "$setup_switches_after")"
    echo "chocolate-setup idle: $setup_woke wake-ups, $setup_forced involuntary switches over $seconds s"
    wake_goal=$setup_woke
    wake_what="Idle window ${seconds} s: wake-ups (chocolate-setup: $setup_woke)"
fi
if [ -n "${FRAGDOCK_BENCH_TABLE:-}" ]; then
    met=met
    [ "$woke" -gt "$wake_goal" ] && met="NOT MET"
    printf '%s\t%d\t<= %d\t%s\n' "$wake_what" "$woke" "$wake_goal" "$met" >>"$FRAGDOCK_BENCH_TABLE"
fi
