#!/usr/bin/env bash
# CPU the idle game uses: starts the game on a fresh user folder (the main
# menu, its name dialog open), lets the loading finish and the first screen
# settle, then measures the process's CPU time over a window of idle frames
# and prints it as a share of one core beside its limit. The machine's load
# average is printed with the figures: on a shared machine they are only
# comparable at a like load.
#
#   bench/idle_cpu.sh [path/to/tumbleroot] [seconds]
#
# With neither DISPLAY nor SDL_VIDEODRIVER set, the game is measured three
# times: headless (SDL's dummy video), and under a private Xvfb (a
# benchmark-side tool: apt-get install xvfb) of 1024x768x24, where the picture
# is shown as it is, and of 1280x1024x24, where the full-screen picture is
# stretched to the screen. IDLE_XVFB_SCREEN names one Xvfb screen to measure
# alone; SDL_VIDEODRIVER=dummy measures headless alone; a DISPLAY set measures
# on that X server. The limit is 5 % of a core under an X server and 2 %
# headless (IDLE_LIMIT_PERCENT overrides both).
# Figures only; exits 0 unless the game cannot be started.
set -euo pipefail
cd "$(dirname "$0")/.."

game="${1:-build/rel/bin/tumbleroot}"
seconds="${2:-5}"
settle="${IDLE_SETTLE_SECONDS:-10}"
[ -x "$game" ] || { echo "no game at $game (build with -DTUMBLEROOT_BENCH=ON first)" >&2; exit 1; }
gamedir="$(cd "$(dirname "$game")" && pwd)"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

xvfb_pid=""
game_pid=""
userdata=""
stop() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  [ -n "$userdata" ] && rm -rf "$userdata"
  game_pid=""
  xvfb_pid=""
  userdata=""
}
trap stop EXIT

load() { cut -d' ' -f1-3 /proc/loadavg; }

# measure VIDEO LIMIT [XVFB_SCREEN]: one run of the game, one line of figures.
measure() {
  local video="$1" limit="$2" screen="${3:-}"
  if [ -n "$screen" ]; then
    command -v Xvfb >/dev/null || { echo "Xvfb missing: apt-get install xvfb" >&2; exit 1; }
    local display=""
    for n in $(seq 90 120); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || { display=":$n"; break; }
    done
    Xvfb "$display" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    video="Xvfb $display, screen $screen"
  fi
  userdata="$(mktemp -d)"
  (
    [ -n "$screen" ] && export DISPLAY="$display"
    [ "$video" = "SDL dummy video" ] && export SDL_VIDEODRIVER=dummy
    cd "$gamedir" && XDG_DATA_HOME="$userdata" exec "./$(basename "$game")"
  ) >/dev/null 2>&1 &
  game_pid=$!
  sleep "$settle"
  kill -0 "$game_pid" 2>/dev/null || { echo "the game stopped during start-up" >&2; exit 1; }
  local ticks c0 c1 t0 t1 l0
  ticks=$(getconf CLK_TCK)
  l0=$(load)
  c0=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(awk '{print $14 + $15}' "/proc/$game_pid/stat")
  t1=$(date +%s.%N)
  awk -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" -v lim="$limit" \
    -v video="$video" -v load="$l0" 'BEGIN {
      pct = (c1 - c0) / hz / (t1 - t0) * 100
      printf "idle game over %.1f s (%s): %.2f %% of a core; limit %s %%, ratio %.3f; load %s\n",
        t1 - t0, video, pct, lim, pct / lim, load
    }'
  stop
}

if [ -n "${DISPLAY:-}" ]; then
  measure "X server $DISPLAY" "${IDLE_LIMIT_PERCENT:-5}"
elif [ "${SDL_VIDEODRIVER:-}" = dummy ]; then
  measure "SDL dummy video" "${IDLE_LIMIT_PERCENT:-2}"
elif [ -n "${IDLE_XVFB_SCREEN:-}" ]; then
  measure "" "${IDLE_LIMIT_PERCENT:-5}" "$IDLE_XVFB_SCREEN"
else
  measure "SDL dummy video" "${IDLE_LIMIT_PERCENT:-2}"
  measure "" "${IDLE_LIMIT_PERCENT:-5}" 1024x768x24
  measure "" "${IDLE_LIMIT_PERCENT:-5}" 1280x1024x24
fi
