#!/usr/bin/env bash
# The program as a user starts it, on a private Xvfb screen: the time from the
# process's start to the first frame of the sample card's first recording on
# screen (the view's trace "first picture painted", against the time taken just
# before the start), and the processor time it takes while it waits: stopped on
# the first frame, paused while playing, and with no source.
#   bench/app_bench.sh [BUILD_DIR] [RUNS] [SECONDS]
# BUILD_DIR defaults to build/release (a Release build of zrplay and zrcam).
set -euo pipefail
# A BUILD_DIR given is the caller's: taken whole before the change of folder.
build=$(realpath -m "${1:-$(dirname "$0")/../build/release}")
cd "$(dirname "$0")/.."
runs=${2:-6}
seconds=${3:-10}
zrplay=$build/src/zrplay
zrcam=$build/tools/zrcam/zrcam
[ -x "$zrplay" ] && [ -x "$zrcam" ] || { echo "no zrplay and zrcam in $build" >&2; exit 1; }

work=$(mktemp -d /tmp/zrplay-bench-XXXXXX)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

card=$work/sample-card.img
scripts/sample-card "$zrcam" "$card" > /dev/null
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"

# Starts the program on DRIVES; the time just before the start in $t0 (us).
start() {
  rm -rf "$work/config" "$work/state"
  mkdir -p "$work/config" "$work/state"
  t0=$(($(date +%s%N) / 1000))
  ZRPLAY_DRIVES=$1 ZRPLAY_CONFIG_DIR=$work/config XDG_STATE_HOME=$work/state ZRPLAY_DEBUG_OUTPUT=1 \
    DBUS_SESSION_BUS_ADDRESS=disabled: "$zrplay" > /dev/null 2> "$work/stderr" &
  app_pid=$!
}
until_line() {
  for _ in $(seq 300); do grep -q "$1" "$work/stderr" && return 0; sleep 0.02; done
  echo "no \"$1\" in the trace" >&2
  return 1
}
window() { xdotool search --onlyvisible --name '^V7Urazoz$' 2>/dev/null | head -1; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$(window)")"; }
click() { xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1; }
finish() {
  for _ in $(seq 50); do [ -n "$(window)" ] && break; sleep 0.1; done
  geometry
  click "$((WIDTH - 38))" 10
  wait "$app_pid" || true
  app_pid=
}
# Processor time (user + system, in clock ticks) of the process so far.
ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
# Per cent of one processor over $seconds, and the threads that took any.
idle_cpu() {
  local name=$1 before after
  declare -A tb
  for t in /proc/$app_pid/task/*; do tb[$t]=$(awk '{ print $14 + $15 }' "$t/stat"); done
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  local hz busy=""
  hz=$(getconf CLK_TCK)
  for t in /proc/$app_pid/task/*; do
    local now d
    now=$(awk '{ print $14 + $15 }' "$t/stat")
    d=$((now - ${tb[$t]:-0}))
    [ "$d" -gt 0 ] && busy+=" $(cat "$t/comm"):$d"
  done
  awk -v n="$name" -v t=$((after - before)) -v hz="$hz" -v s="$seconds" -v b="$busy" \
    'BEGIN { printf "%-26s %6.2f %% of one CPU over %d s (%d ticks; threads:%s)   goal: no spin, under 1 %%\n", n, 100 * t / hz / s, s, t, b == "" ? " none" : b }'
}

echo "start-up to the first frame on screen (ms), goal under 1000 warm:"
times=()
for ((r = 0; r < runs; r++)); do
  start "$card"
  until_line 'first picture painted at'
  at=$(sed -n 's/.*first picture painted at \([0-9]*\) us.*/\1/p' "$work/stderr" | head -1)
  ms=$(((at - t0) / 1000))
  [ "$r" -eq 0 ] && echo "  first run: $ms" || times+=("$ms")
  finish
done
printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { printf "  warm runs: %d, best %d, median %d, worst %d\n", NR, v[1], v[int((NR + 1) / 2)], v[NR] }'

echo "processor time while waiting:"
start "$card"
until_line 'first picture painted at'
sleep 2
geometry
idle_cpu "stopped on the first frame"
click 410 "$((HEIGHT - 20))"   # PLAY
until_line 'ProcessBufferMode() Start'
sleep 2
click 410 "$((HEIGHT - 20))"   # PAUSE
sleep 1
idle_cpu "paused while playing"
finish
start ""
for _ in $(seq 100); do [ -n "$(window)" ] && break; sleep 0.1; done
sleep 2
idle_cpu "no source"
finish
