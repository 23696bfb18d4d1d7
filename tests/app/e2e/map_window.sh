#!/usr/bin/env bash
# The real program with the map on, over a stand-in map service served from
# this machine: the map opens docked at start-up; while a zrcam recording
# plays the GPS panel shows its coordinates and speed in km/h and, after the
# unit button, in mph, and the page follows the positions (the stand-in's
# calls reach the program's trace through the page's console); the next
# group's recording turns the compass with its heading and has its route
# drawn; a double-click floats the map and another docks it again. With the
# map service unreachable the map does not open and a message box says so.
#   map_window.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

# Two groups of one recording each: heading east at 40 km/h, then
# south at 60 km/h.
card=$work/card.img
"$zrcam" card --size 4G \
  --record 1,group=1,seconds=8,fps=10,time=2026-06-12T08:30:00,lat=25.0519,lon=121.5284,heading=100,speed=40 \
  --record 2,group=2,seconds=4,fps=10,time=2026-06-12T09:00:00,lat=25.0600,lon=121.5300,heading=200,speed=60 \
  "$card" > /dev/null
export ZRPLAY_DRIVES_FOR_TEST=$card

traced() { grep -qF -- "$1" "$work/stderr"; }
# The colour of a screenshot's pixel as hex, e.g. E9EFE4.
pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info:; }
map_window_shown() { ! gone '^Map$'; }
# The stand-in map's background, drawn where the layout docks the map.
docked_map_shows() { shot "$1" && [ "$(pixel "$shots/$1.png" 780 60)" = E9EFE4 ]; }
double_click_at() {
  geometry
  xdotool mousemove "$((X + $1))" "$((Y + $2))" click --repeat 2 --delay 80 1
}

start_map_service
map_settings "http://127.0.0.1:$map_port/google-standin.js"
map_program_env
start_x 1280x1024

# ---- the map docked, following a playing recording -------------------------
start_program
wait_for 300 traced 'standin {"call":"Map"' || fail "the map page did not load the stand-in service"
grep -q 'GET /google-standin.js?key=standin&callback=zrMapReady' "$work/map-http.log" ||
  fail "the service's script was not asked for with its key"
! map_window_shown || fail "the map opened as a window of its own"
wait_for 100 docked_map_shows map-startup || fail "the docked map does not show the stand-in"
wait_for 100 traced "GpsPanel: '121.5284 E      ' '25.0519 N        ' '40.0                   ' compass 2" ||
  fail "the panel does not show the first position in km/h with the compass east"

click_at 410 484 # PLAY
wait_for 100 traced 'GpsPanel: '"'121.5285" || fail "the panel does not follow the playing recording"
click_at 530 26 # mph
wait_for 100 traced "'24.9                   ' compass 2" || fail "no speed in mph after the unit button"
pans=$(trace_count 'standin {"call":"panTo"')
wait_trace 'standin {"call":"panTo"' $((pans + 1)) 100 ||
  fail "the map does not follow the playing recording"
sleep 0.5
shot map-docked-playing
click_at 365 484 # STOP

# The second group: its first position, the compass south, its route drawn.
click_at 60 396
wait_for 100 traced "GpsPanel: '121.5300 E      ' '25.0600 N        ' '37.3                   ' compass 4" ||
  fail "the second recording's position, mph speed or south compass is not shown"
wait_for 100 traced 'standin {"call":"Polyline","color":"#FF0000","opacity":0.5,"weight":4,"path":[[25.06,121.53]' ||
  fail "the second group's route was not drawn"
sleep 0.5
shot map-second-group
compass() { convert "$shots/$1.png" -crop 36x24+658+11 +repage "$work/$1-compass.png"; }
compass map-docked-playing
compass map-second-group
[ "$(compare -metric AE "$work/map-docked-playing-compass.png" "$work/map-second-group-compass.png" null: 2>&1 || true)" != 0 ] ||
  fail "the compass did not turn"

# A double-click floats the map; one on the floating map docks it again.
double_click_at 780 150
wait_for 100 map_window_shown || fail "the double-click did not float the map"
floating=$(find_window '^Map$' 10)
sleep 0.5
shot map-main-while-floating
import -window root -crop 1280x560+0+0 +repage "$shots/map-floating-screen.png"
window_shot "$floating" map-floating
xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click --repeat 2 --delay 80 1
wait_for 100 gone '^Map$' || fail "the map did not dock again"
wait_for 100 docked_map_shows map-docked-again || fail "the map docked again does not show"
finish_map_program
grep -q '^Enable=1' "$work/config/Default_Folder.ini" || fail "the open map was not kept for the next start"

# ---- no map service: no map, and a message ---------------------------------
closed_port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
map_settings "http://127.0.0.1:$closed_port/google-standin.js"
sed -i 's/^Enable=1/Enable=0/' "$work/config/Default_Folder.ini"
start_program
wait_for 100 grep -q 'FillGroupList - 2 recordings' "$work/stderr" || fail "the card was not listed"
click_at 812 484 # the map button
box=$(find_window '^Warning$' 100) || fail "no message without the map service"
sleep 0.5
window_shot "$box" map-unreachable
xdotool mousemove "$((X + 10))" "$((Y + 10))" click 1 key Return
wait_for 100 gone '^Warning$' || fail "the message stayed"
! map_window_shown || fail "a map window opened"
! traced 'standin {' || fail "the map page loaded"
shot map-unreachable-main
finish_program
stop_x
echo "PASS: screenshots in $shots"
