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
work_shots=$(mktemp -d /tmp/zrplay-bench-shots-XXXXXX)
[ -x "$zrplay" ] && [ -x "$zrcam" ] || { echo "no zrplay and zrcam in $build" >&2; exit 1; }

# The end-to-end scripts' pieces: the private X server, the program's
# environment, windows found and clicked.
# It takes no screenshots here: its folder for them goes with the rest.
source tests/app/e2e/lib.sh "$zrplay" "$zrcam" "$work_shots"
trap 'cleanup; rm -rf "$work_shots"' EXIT

card=$work/sample-card.img
scripts/sample-card "$zrcam" "$card" > /dev/null
start_x 1280x1024

# Starts the program on DRIVES; the time just before the start in $t0 (us).
start() {
  rm -rf "$work/config" "$work/state"
  mkdir -p "$work/config" "$work/state" "$work/run"
  chmod 700 "$work/run"
  t0=$(($(date +%s%N) / 1000))
  ZRPLAY_DRIVES_FOR_TEST=$1 launch_program
}
until_line() {
  for _ in $(seq 300); do grep -q "$1" "$work/stderr" && return 0; sleep 0.02; done
  echo "no \"$1\" in the trace" >&2
  return 1
}
main_window() { win=$(find_window '^V7Urazoz$' 100); }
finish() {
  main_window
  close_button
  wait "$app_pid" || true
  app_pid=
}
# Processor time (user + system, in clock ticks) so far of the process, or of
# the thread whose stat file is given.
ticks() { awk '{ print $14 + $15 }' "${1:-/proc/$app_pid/stat}"; }
# Per cent of one processor over $seconds, and the threads that took any.
idle_cpu() {
  local name=$1 before after
  declare -A tb
  for t in /proc/$app_pid/task/*; do tb[$t]=$(ticks "$t/stat"); done
  before=$(ticks)
  sleep "$seconds"
  after=$(ticks)
  local hz busy=""
  hz=$(getconf CLK_TCK)
  for t in /proc/$app_pid/task/*; do
    local now d
    now=$(ticks "$t/stat")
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
main_window
idle_cpu "stopped on the first frame"
click_bottom 410   # PLAY
until_line 'ProcessBufferMode() Start'
sleep 2
click_bottom 410   # PAUSE
sleep 1
idle_cpu "paused while playing"
finish
start ""
main_window
sleep 2
idle_cpu "no source"
finish
