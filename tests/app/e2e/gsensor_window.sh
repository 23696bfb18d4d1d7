#!/usr/bin/env bash
# The G-sensor window of the real program while a camera card's recordings
# play: docked below the video view, its three curves lie where the
# recording's samples must be drawn (all of a short recording, the part around
# the play position of a long one), its cursor follows the play position, it
# follows the display size, and closed and opened again by its button it shows
# the current recording again.
#   gsensor_window.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

# zrcam's samples of frame f at F frames a second: x = 200 sin t, y = 150 cos 1.3t,
# z = 1000 + 40 sin 3t (t = f / F, rounded); the player multiplies each axis by
# 1 + gain / 20 and keeps it within +-1024, the window divides by 64 and keeps
# it within +-16. Gains 60 make the curves 4 times as tall; Z (gain 0) stays flat.
short_fps=10 short_seconds=20 # 200 samples: drawn whole
long_fps=30 long_seconds=20   # 600 samples: drawn around the play position
card=$work/card.img
"$zrcam" card --size 4G \
  --record "1,seconds=$short_seconds,fps=$short_fps,gains=60:60:0,group=1,time=2026-06-12T08:30:00" \
  --record "2,seconds=$long_seconds,fps=$long_fps,gains=60:60:0,group=2,time=2026-06-12T09:00:00" \
  "$card" > /dev/null
export ZRPLAY_DRIVES_FOR_TEST=$card

red="255,0,0" green="0,255,0" blue="128,128,255" yellow="255,255,0"

# The last place the trace gave the G-sensor window: sets gx, gy, gw, gh.
gsensor_geometry() {
  local line
  line=$(grep -E '^CGSensor - docked at' "$work/stderr" | tail -1)
  [ -n "$line" ] || return 1
  read -r gx gy gw gh < <(sed -E 's/.* at (-?[0-9]+),(-?[0-9]+) size ([0-9]+)x([0-9]+).*/\1 \2 \3 \4/' <<< "$line")
}

# The last cursor the trace gave: sets cursor_x, cursor_frame, cursor_entry.
last_cursor() {
  local line
  line=$(grep -E '^CGSensor::SetGSensorCursor' "$work/stderr" | tail -1)
  [ -n "$line" ] || return 1
  read -r cursor_x cursor_frame cursor_entry < <(sed -E 's/.* x (-?[0-9]+) frame ([0-9]+) entry ([0-9]+).*/\1 \2 \3/' <<< "$line")
}
cursor_reached() { last_cursor && [ "$cursor_frame" -ge "$1" ]; }

# The window's pixels as "x y r,g,b" lines, from screenshot $1.
strip_pixels() {
  convert "$1" -crop "${gw}x${gh}+${gx}+${gy}" +repage -depth 8 txt:- |
    awk -F'[:,() ]+' 'NR > 1 { print $1, $2, $3 "," $4 "," $5 }'
}

# Checks the curves of screenshot $1 against the samples of a recording at $2
# frames a second with $3 samples. Mode "whole": sample i at x = 20 + i * width / n,
# each axis in its colour or under a later one. Mode "dense" (start x $5, entry
# $6): sample entry + k at start + 3k, each axis's colour merged in. Columns
# within one pixel of the cursor at $4 are left out. Prints what is wrong.
check_curves() {
  local shot=$1 fps=$2 n=$3 cursor=$4 mode=${5:-whole} start=${6:-0} entry=${7:-0}
  strip_pixels "$shot" | awk -v fps="$fps" -v n="$n" -v w="$gw" -v h="$gh" -v cursor="$cursor" \
    -v mode="$mode" -v start="$start" -v entry="$entry" -v red="$red" -v green="$green" -v blue="$blue" '
    function lround(v) { return v < 0 ? -int(-v + 0.5) : int(v + 0.5) }
    function scaled(v, gain,   s) {
      s = (gain * 0.05 + 1) * v; s = s < 0 ? -int(-s) : int(s)
      return s > 1024 ? 1024 : (s < -1024 ? -1024 : s)
    }
    function row(v,   u) { u = v / 64; u = u > 16 ? 16 : (u < -16 ? -16 : u); return int(base - u) }
    # merged: every channel of the colour set in the pixel (255 exactly, 128 as its top bit)
    function has(p, c,   pp, cc, k) {
      split(p, pp, ","); split(c, cc, ",")
      for (k = 1; k <= 3; k++)
        if (cc[k] == 255 && pp[k] != 255 || cc[k] == 128 && pp[k] < 128) return 0
      return 1
    }
    function check(x, f, name, axis, ok) {
      if (!ok) { printf "%s of sample %d at %d,%d is %s\n", name, f, x, axis, px[x, axis]; bad++ }
      checked++
    }
    { px[$1, $2] = $3 }
    END {
      base = int(h / 2) + 7
      for (f = 0; f < n; f++) {
        t = f / fps
        sx[f] = scaled(lround(200 * sin(t)), 60)
        sy[f] = scaled(lround(150 * cos(1.3 * t)), 60)
        sz[f] = scaled(1000 + lround(40 * sin(3 * t)), 0)
      }
      for (f = 0; f < n; f++) {
        if (mode == "whole") x = int(20 + f * (w / n))
        else x = start + 3 * (f - entry)
        if (x <= 20 || x >= w - 6 || (x >= cursor - 1 && x <= cursor + 1)) continue
        yx = row(sx[f]); yy = row(sy[f]); yz = row(sz[f])
        if (mode == "whole") {
          check(x, f, "Z", yz, px[x, yz] == blue)
          check(x, f, "Y", yy, px[x, yy] == green || px[x, yy] == blue)
          check(x, f, "X", yx, px[x, yx] == red || px[x, yx] == green || px[x, yx] == blue)
        } else {
          check(x, f, "Z", yz, has(px[x, yz], blue))
          check(x, f, "Y", yy, has(px[x, yy], green))
          check(x, f, "X", yx, has(px[x, yx], red))
        }
      }
      if (checked < 3 * 60) { printf "only %d points checked\n", checked; bad++ }
      exit bad > 0
    }'
}

# The columns of screenshot $1 where the cursor's colour crosses row 45 of the window.
cursor_columns() {
  strip_pixels "$1" | awk -v yellow="$yellow" '$2 == 45 && $3 == yellow { printf "%s ", $1 }'
}

positions() { grep -c '^CGSensor::SetGSensorCursor' "$work/stderr" || true; }
# True when no position came for half a second.
still() {
  local n
  n=$(positions)
  sleep 0.5
  [ "$(positions)" -eq "$n" ]
}
moving() { ! still; }
play_button() { geometry; click_at 410 "$((HEIGHT - 21))"; }
# PLAY, until the positions come (a loaded machine may lose a click), then
# until frame $1 is reached.
play_until() {
  for attempt in 1 2 3; do
    play_button
    wait_for 30 moving && break
  done
  wait_for 300 cursor_reached "$1" || fail "the cursor did not follow the playback to frame $1"
}
# Pauses (PLAY toggles) until no position comes, and takes shot $1.
pause_and_shot() {
  for attempt in 1 2 3; do
    play_button
    wait_for 30 still && break
  done
  still || fail "the playback did not pause"
  last_cursor || fail "no cursor position traced"
  shot "$1"
}

# Checks that the cursor of screenshot $1 stands at the last traced position.
expect_cursor_at_trace() {
  local columns
  columns=$(cursor_columns "$shots/$1.png")
  [ "$columns" = "$cursor_x " ] || fail "$1: the cursor is at columns '$columns', the last position at $cursor_x"
}

start_x 1280x1024
start_program
wait_for 100 grep -q 'FillGroupList - 2 recordings in 2 groups' "$work/stderr" || fail "the card was not listed"
wait_for 100 gsensor_geometry || fail "no G-sensor window"
sleep 1
geometry
[ "$gx" -eq 9 ] && [ "$gy" -eq 278 ] && [ "$gw" -eq 637 ] && [ "$gh" -eq 54 ] ||
  fail "the G-sensor window is at $gx,$gy ${gw}x$gh, not docked under the view"

# ---- the short recording, drawn whole -------------------------------------
shot gsensor-docked-loaded
check_curves "$shots/gsensor-docked-loaded.png" $short_fps $((short_fps * short_seconds)) -10 ||
  fail "the loaded recording's curves are not where its samples are"
[ -z "$(cursor_columns "$shots/gsensor-docked-loaded.png")" ] || fail "a cursor before playing"

play_until 30
pause_and_shot gsensor-docked-playing
expect_cursor_at_trace gsensor-docked-playing
first_x=$cursor_x
check_curves "$shots/gsensor-docked-playing.png" $short_fps $((short_fps * short_seconds)) "$cursor_x" ||
  fail "the curves changed while playing"

play_until 70
pause_and_shot gsensor-docked-later
expect_cursor_at_trace gsensor-docked-later
[ "$cursor_x" -gt "$first_x" ] || fail "the cursor did not move on ($first_x, then $cursor_x)"

# ---- the long recording, drawn around the play position --------------------
# Its group is the list's second row.
loaded_long() { grep -q "^CGSensor::PrepareGraph - $((long_fps * long_seconds)) samples" "$work/stderr"; }
for attempt in 1 2 3; do
  click_at 100 398
  wait_for 50 loaded_long && break
done
loaded_long || fail "a click on the second group did not load its recording"
sleep 0.5
play_until 150
pause_and_shot gsensor-docked-dense
expect_cursor_at_trace gsensor-docked-dense
check_curves "$shots/gsensor-docked-dense.png" $long_fps $((long_fps * long_seconds)) "$cursor_x" dense \
  "$cursor_x" "$cursor_entry" || fail "the long recording's curves are not around the play position"

# ---- the larger display size: wider, the same samples ----------------------
display_size_button
wait_for 100 width_is 1144 || fail "the display-size button left the width at $WIDTH"
sleep 1
gsensor_geometry
[ "$gw" -eq 845 ] || fail "at the larger size the G-sensor window is $gw wide"
shot gsensor-docked-larger
check_curves "$shots/gsensor-docked-larger.png" $long_fps $((long_fps * long_seconds)) "$cursor_x" dense \
  "$cursor_x" "$cursor_entry" || fail "the curves are lost at the larger size"
display_size_button
wait_for 100 width_is 936 || fail "the display-size button left the width at $WIDTH"

# ---- closed and opened again by its button ---------------------------------
geometry
click_at "$((WIDTH - 102))" "$((HEIGHT - 21))"
sleep 1
shot gsensor-closed
[ "$(convert "$shots/gsensor-closed.png" -format "%[pixel:p{$((gx + 300)),$((gy + 45))}]" info:)" != "srgb(20,20,40)" ] ||
  fail "the G-sensor button did not close the window"
lines_before=$(trace_count 'CGSensor - docked at')
click_at "$((WIDTH - 102))" "$((HEIGHT - 21))"
wait_trace 'CGSensor - docked at' $((lines_before + 1)) 100 ||
  fail "the G-sensor button did not open the window again"
sleep 1
gsensor_geometry
shot gsensor-reopened
# Opened later, it shows the paused recording from the main window's copies,
# from its first sample on until the next play position places it.
check_curves "$shots/gsensor-reopened.png" $long_fps $((long_fps * long_seconds)) -10 dense 0 0 ||
  fail "the opened window does not show the recording"

finish_program
stop_x
echo "PASS: screenshots in $shots"
