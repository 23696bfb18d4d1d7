#!/usr/bin/env bash
# AVI files dropped on the real program (a real XDND drop from a drag source
# that xdotool drives): a folder of them is listed and the first recording's
# first frame shows; two files dropped after it replace the list.
#   drop_files.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"
[ -x "${ZR_DRAG_SOURCE:-}" ] || fail "no drag source (ZR_DRAG_SOURCE)"

folder=$work/AVI
mkdir -p "$folder"
"$zrcam" avi two,size=1280x480,seconds=2,time=2026-06-12T08:30:00 "$folder/20260612083000.avi"
"$zrcam" avi seconds=2,time=2026-06-12T08:30:02 "$folder/20260612083002.avi"
"$zrcam" avi seconds=2,time=2026-06-12T17:05:00 "$folder/20260612170500.avi"

listed() { grep -q "FillGroupList - $1 recordings" "$work/stderr"; }
# The group list's first row is taken (the selected row is blue).
first_row_taken() { [ "$(convert "$shots/$1.png" -format '%[fx:p{300,378}.b>p{300,378}.r+0.2]' info:)" = 1 ]; }

start_x 1280x1024
start_program
drop_paths 300 150 "$folder" || fail "the window refused the folder"
wait_for 100 listed 3 || fail "the dropped folder was not listed"
sleep 1
shot drop-folder
first_row_taken drop-folder || fail "the list shows no recording"
# The view sits at (8, 38): the two-camera frame fills its width.
lit "$shots/drop-folder.png" 170 120 || fail "the first camera's picture is black"
lit "$shots/drop-folder.png" 490 120 || fail "the second camera's picture is black"

drop_paths 300 400 "$folder/20260612083002.avi" "$folder/20260612170500.avi" || fail "the window refused the files"
wait_for 100 listed 2 || fail "the two dropped files were not listed"
sleep 1
shot drop-files
first_row_taken drop-files || fail "the list shows no recording"
lit "$shots/drop-files.png" 170 120 || fail "no first frame of the dropped files"
finish_program
stop_x
echo "PASS: screenshots in $shots"
