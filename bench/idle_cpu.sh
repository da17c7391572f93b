#!/usr/bin/env bash
# CPU the idle game uses: starts the game, lets the loading finish and the
# first screen settle, then measures the process's CPU time over a window of
# idle frames and prints it as a share of one core, with the limit last.
#
#   bench/idle_cpu.sh [path/to/tumbleroot] [seconds]
#
# With DISPLAY unset the game runs under a private Xvfb (a benchmark-side
# tool: apt-get install xvfb) whose screen is IDLE_XVFB_SCREEN (1280x1024x24:
# the full-screen picture is then stretched to the screen; 1024x768x24 shows it
# as it is); with SDL_VIDEODRIVER=dummy it runs headless. The limit is 5 % of a
# core under an X server and 2 % headless (IDLE_LIMIT_PERCENT overrides it).
# Figures only; exits 0 unless the game cannot be started.
set -euo pipefail
cd "$(dirname "$0")/.."

game="${1:-build/rel/bin/tumbleroot}"
seconds="${2:-5}"
settle="${IDLE_SETTLE_SECONDS:-10}"
screen="${IDLE_XVFB_SCREEN:-1280x1024x24}"
[ -x "$game" ] || { echo "no game at $game (build with -DTUMBLEROOT_BENCH=ON first)" >&2; exit 1; }

xvfb_pid=""
cleanup() {
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] && [ "${SDL_VIDEODRIVER:-}" != dummy ]; then
  command -v Xvfb >/dev/null || { echo "Xvfb missing: apt-get install xvfb" >&2; exit 1; }
  for n in $(seq 90 120); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
  done
  Xvfb "$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
if [ "${SDL_VIDEODRIVER:-}" = dummy ]; then
  limit="${IDLE_LIMIT_PERCENT:-2}"
else
  limit="${IDLE_LIMIT_PERCENT:-5}"
fi

gamedir="$(cd "$(dirname "$game")" && pwd)"
(cd "$gamedir" && exec "./$(basename "$game")") >/dev/null 2>&1 &
game_pid=$!
sleep "$settle"
kill -0 "$game_pid" 2>/dev/null || { echo "the game stopped during start-up" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
c0=$(cpu)
t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu)
t1=$(date +%s.%N)
if [ "${SDL_VIDEODRIVER:-}" = dummy ]; then
  video="SDL dummy video"
elif [ -n "$xvfb_pid" ]; then
  video="Xvfb $DISPLAY, screen $screen"
else
  video="X server $DISPLAY"
fi
awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v lim="$limit" \
  -v video="$video" 'BEGIN {
    pct = (c1 - c0) / hz / (t1 - t0) * 100
    printf "idle game over %.1f s (%s): %.2f %% of a core\n", t1 - t0, video, pct
    printf "ratio to the limit of %s %%: %.3f\n", lim, pct / lim
  }'
