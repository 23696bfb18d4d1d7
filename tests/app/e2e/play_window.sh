#!/usr/bin/env bash
# Playing from the real window on a camera card (a zrcam image), by clicks and
# keys only: a click in the timeline loads its recording; PLAY moves the seek
# bar and the picture; FAST and SLOW step through all nine speeds, the speed
# shown over the picture; a drag on the seek bar seeks; the volume bar sets the
# volume; SNAPSHOT writes a JPEG with its GPS tags through the save dialog; the
# timeline's focus follows the next recording; one camera, the other and both;
# the turn; full screen on a double-click and back with Escape; the video's
# context menu with checks that follow the state.
#   play_window.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

card=$work/card.img
"$zrcam" card --size 4G \
  --record 1,group=1,seconds=60,fps=5,time=2026-06-12T08:30:00 \
  --record 2,group=1,seconds=3,fps=5,time=2026-06-12T08:31:00 \
  --record 3,two,size=1280x480,group=2,seconds=3,fps=5,time=2026-06-12T17:05:00 \
  "$card" > /dev/null
export ZRPLAY_DRIVES_FOR_TEST=$card
first_frames=300 # the first recording's

# Where the controls sit in the window at its start-up size (936 x 505).
play=(410 485) slow=(320 485) fast=(455 485) snapshot=(83 485) rotate=(764 485)
view=(328 158)
seek_y=337
volume_y=486
grid_x=788
grid_line_y() { echo $((71 + 24 * ($1 - 1))); }

# The trace from a mark on: `mark`, act, then `wait_since PATTERN`. grep reads
# from a process substitution, not a pipe: under pipefail a match that ends
# grep -q early fails the pipe (tail's SIGPIPE), and a line that is there reads
# as missing.
mark() { mark_line=$(wc -l < "$work/stderr"); }
trace_after() { tail -n +"$(($1 + 1))" "$work/stderr"; }
since() { grep -qE "$1" < <(trace_after "$mark_line"); }
wait_since() { wait_for "${2:-100}" since "$1" || fail "no trace line '$1'"; }

press() { mark; click_at "$1" "$2" "${3:-1}"; }
# The frame of the last seek since the mark.
sought_frame() { trace_after "$mark_line" | grep -oE 'seek to frame [0-9]+' | tail -1 | grep -oE '[0-9]+$'; }

# The red, green and blue of a screenshot's pixel (0-255).
rgb() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }
# The part of an area of a screenshot (WxH+X+Y) in the speed label's green.
green_part() { convert "$1" -crop "$2" +repage -fx 'g>0.8 && r<0.35 && b<0.35' -format '%[fx:mean]' info:; }
# Pixels that differ between the same area of two screenshots.
differing() {
  convert "$1" -crop "$3" +repage "$work/a.png"
  convert "$2" -crop "$3" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}
# The camera in the view at (x, y): warm (red) for the first, cold (blue) for the second, black for none.
camera_at() {
  local r g b
  read -r r g b < <(rgb "$1" "$2" "$3")
  if [ $((r + g + b)) -lt 30 ]; then echo none; elif [ "$r" -gt "$b" ]; then echo first; else echo second; fi
}
luma_at() { convert "$1" -format "%[fx:int(255*p{$2,$3}.intensity)]" info:; }

start_x 1280x1024
start_program
wait_for 100 grep -q 'FillGroupList - 3 recordings in 2 groups' "$work/stderr" || fail "the card was not listed"
sleep 1
shot play-startup

# ---- the timeline: a click loads its recording -------------------------------
press "$grid_x" "$(grid_line_y 2)"
wait_since 'recording 2 loaded'
sleep 0.5
shot play-clicked
# The clicked line is marked, the others stay white.
[ "$(rgb "$shots/play-clicked.png" 870 "$(grid_line_y 2)")" != "255 255 255" ] || fail "the clicked line is not marked"
[ "$(rgb "$shots/play-clicked.png" 870 "$(grid_line_y 1)")" = "255 255 255" ] || fail "the first line is still marked"
press "$grid_x" "$(grid_line_y 1)"
wait_since 'recording 1 loaded'

# ---- PLAY: the seek bar and the picture move, at normal speed with no label ---
press "${play[@]}"
sleep 1
shot play-normal-a
sleep 1.5
shot play-normal
[ "$(differing "$shots/play-normal-a.png" "$shots/play-normal.png" 640x11+8+332)" -gt 0 ] || fail "the seek bar did not move"
[ "$(differing "$shots/play-normal-a.png" "$shots/play-normal.png" 320x240+168+38)" -gt 0 ] || fail "the picture did not move"
[ "$(green_part "$shots/play-normal.png" 640x240+8+38)" = 0 ] || fail "a speed label at normal speed"

# ---- SLOW and FAST: every press one step, through all nine -------------------
mark_play=$(wc -l < "$work/stderr")
for speed in 3 2 1 0 0; do
  press "${slow[@]}"
  wait_since "speed index $speed\$"
done
for speed in 1 2 3 4 5 6 7 8 8; do
  press "${fast[@]}"
  wait_since "speed index $speed\$"
done
sleep 1
shot play-fastest
press "${play[@]}"
wait_since 'speed index 4$' # a pause returns to normal speed
awk "BEGIN { exit !($(green_part "$shots/play-fastest.png" 640x240+8+38) > 0) }" || fail "no speed label at the fastest speed"
! grep -q OnPlayNext < <(trace_after "$mark_play") || fail "the first recording ran out meanwhile"

# ---- the seek bar: a drag seeks ---------------------------------------------
geometry
mark
xdotool mousemove "$((X + 100))" "$((Y + seek_y))" mousedown 1
for x in 200 300 400 500; do
  sleep 0.1
  xdotool mousemove "$((X + x))" "$((Y + seek_y))"
done
xdotool mouseup 1
wait_since 'seek to frame [0-9]+'
frame=$(sought_frame)
[ "$frame" -ge $((first_frames * 70 / 100)) ] && [ "$frame" -le $((first_frames * 85 / 100)) ] ||
  fail "the drag to 4/5 of the bar sought frame $frame"
sleep 0.5
shot play-sought

# ---- the volume bar ------------------------------------------------------------
for place in "563 0" "657 10" "610 [4-6]"; do
  read -r x level <<< "$place"
  press "$x" "$volume_y"
  wait_since "volume $level\$"
done
shot play-volume

# ---- the next recording: the timeline's focus follows -------------------------
geometry
mark
xdotool mousemove "$((X + 400))" "$((Y + seek_y))" mousedown 1 mousemove "$((X + 647))" "$((Y + seek_y))" mouseup 1
wait_since 'seek to frame [0-9]+'
frame=$(sought_frame)
[ "$frame" -ge $((first_frames - 10)) ] || fail "the drag to the end sought frame $frame"
press "${play[@]}"
wait_since 'OnPlayNext - recording 2' 150
press "${play[@]}"
sleep 0.5
shot play-next
# The focus line is marked, the others stay white.
[ "$(rgb "$shots/play-next.png" 870 "$(grid_line_y 2)")" != "255 255 255" ] || fail "the second line is not marked"
[ "$(rgb "$shots/play-next.png" 870 "$(grid_line_y 1)")" = "255 255 255" ] || fail "the first line is still marked"

# ---- SNAPSHOT through the save dialog: a JPEG with its GPS tags ---------------
press "${snapshot[@]}"
dialog=$(find_window '^Save As$' 100) || fail "no save dialog"
# Keys typed before the dialog has the focus are lost.
wait_for 100 bash -c "[ \"\$(xdotool getwindowfocus)\" = $dialog ]" || fail "the save dialog has no focus"
sleep 0.5
import -window root "$shots/play-snapshot-dialog.png"
xdotool type --delay 10 "$work/snapshot"
# While the name's completion list is up, Return only closes the list: press
# it again as long as the dialog stays.
for attempt in 1 2 3; do
  sleep 0.5
  xdotool key Return
  wait_for 30 test -s "$work/snapshot.jpg" && break
  find_window '^Save As$' 1 > /dev/null || break
done
wait_for 100 test -s "$work/snapshot.jpg" || { import -window root "$shots/play-snapshot-failed.png"; fail "no snapshot written"; }
sleep 0.5
[ "$(head -c 2 "$work/snapshot.jpg" | od -An -tx1 | tr -d ' ')" = ffd8 ] || fail "the snapshot is no JPEG"
exif=$(exiv2 -pa "$work/snapshot.jpg" 2>&1) || true
grep -q 'GPSLatitude .*52deg' <<< "$exif" || fail "no GPS latitude in the snapshot: $exif"
grep -q 'GPSLongitude .*13deg' <<< "$exif" || fail "no GPS longitude in the snapshot: $exif"

# ---- channels: one camera, the other and both ---------------------------------
press "$grid_x" "$(grid_line_y 3)"
wait_since 'recording 3 loaded'
sleep 0.5
# Button x, mode, and the cameras at the view's left edge, left of its middle
# and at its right edge: both cameras fill the width side by side, one camera
# sits in the middle.
for choice in "627 2 none second none" "602 1 none first none" "577 0 first first second"; do
  read -r x mode left middle right <<< "$choice"
  press "$x" 26
  wait_since "channel mode $mode\$"
  sleep 0.7
  png=$shots/play-channel-$mode.png
  shot "play-channel-$mode"
  seen="$(camera_at "$png" 20 158) $(camera_at "$png" 200 158) $(camera_at "$png" 636 158)"
  [ "$seen" = "$left $middle $right" ] || fail "channel mode $mode shows $seen"
done

# ---- the turn -------------------------------------------------------------------
for turned in 1 0; do
  press "${rotate[@]}"
  wait_since "turned $turned\$"
  sleep 0.7
  shot "play-turned-$turned"
  top=$(luma_at "$shots/play-turned-$turned.png" 250 50)
  bottom=$(luma_at "$shots/play-turned-$turned.png" 250 265)
  # The camera's picture grows lighter downwards.
  if [ "$turned" = 1 ]; then [ "$top" -gt "$bottom" ]; else [ "$top" -lt "$bottom" ]; fi ||
    fail "turned $turned: top $top, bottom $bottom"
done

# ---- the context menu: its checks follow the state ----------------------------
menu_shot() {
  geometry
  import -window root -crop "400x300+$((X + view[0]))+$((Y + view[1]))" +repage "$shots/$1.png"
}
# The menu opens at the click with a white margin; the picture there is a camera's.
menu_shown() {
  geometry
  import -window root -crop "1x1+$((X + view[0] + 8))+$((Y + view[1] + 6))" +repage "$work/menu-pixel.png"
  [ "$(rgb "$work/menu-pixel.png" 0 0)" = "255 255 255" ]
}
# Keys go out only once the menu is there: Escape in the window would end the program.
open_menu() {
  for attempt in 1 2 3; do
    press "${view[@]}" 3
    wait_for 50 since 'CColorCStatic - menu' && wait_for 50 menu_shown && return 0
  done
  fail "no context menu"
}
open_menu
since '32860 "Play"' || fail "a paused clip's menu does not read Play"
since '32872 "Channel 1\+2" x' || fail "both channels are not checked"
since '32871 "Channel 2" \|' && fail "CH2 is checked" || true
since '32870 "Channel 1" -' && fail "the channels are greyed for two cameras" || true
menu_shot play-menu
# CHANNEL is the last entry: Up reaches it, Right opens it on CH1, Down is CH2.
mark
xdotool key Up Right Down Return
wait_since 'channel mode 2$'
open_menu
since '32871 "Channel 2" x' || fail "CH2 is not checked after choosing it"
since '32872 "Channel 1\+2" x' && fail "both channels still checked" || true
xdotool key Escape
sleep 0.5
# The window's own menu does not follow, so the next click is PLAY's.
press "${play[@]}"
wait_since 'CZRPLAYDlg - playing'
open_menu
since '32860 "Pause"' || fail "a playing clip's menu does not read Pause"
xdotool key Escape
sleep 0.3
press "${play[@]}"
wait_since 'CZRPLAYDlg - paused'
sleep 0.5

# ---- full screen on a double-click, back with Escape ---------------------------
geometry
mark
xdotool mousemove "$((X + view[0]))" "$((Y + view[1]))" click --repeat 2 --delay 80 1
wait_since 'CColorCStatic - full screen at 0,0 1280x1024'
sleep 1
import -window root "$shots/play-fullscreen.png"
# The one camera the menu chose (CH2) fills the screen's height in its middle.
[ "$(camera_at "$shots/play-fullscreen.png" 640 900)" = second ] || fail "full screen does not show the picture"
mark
xdotool key Escape
wait_since 'CColorCStatic - back in the window at 8,38 640x240'
sleep 1
shot play-back-from-fullscreen
[ "$(camera_at "$shots/play-back-from-fullscreen.png" 328 158)" = second ] || fail "the view came back without its picture"

finish_program
stop_x
echo "PASS: screenshots in $shots"
