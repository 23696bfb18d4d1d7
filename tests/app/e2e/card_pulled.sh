#!/usr/bin/env bash
# The card pulled out (its image renamed away) while it plays and while an
# export runs: each time the window returns to no source and is not busy (OPEN
# opens the next card put back), what the export wrote is a whole AVI file, and
# the program ends with exit code 0.
#   card_pulled.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

card=$work/card.img
# A short card that plays, and one whose first group exports for a while: six
# still recordings of three minutes (large pictures, quick to make).
"$zrcam" card --size 4G \
  --record 1,two,size=1280x480,group=1,seconds=3,time=2026-06-12T08:30:00 \
  --record 2,group=2,seconds=2,time=2026-06-12T17:05:00 \
  "$work/short.img" > /dev/null
long=()
for k in 1 2 3 4 5 6; do
  long+=(--record "$k,two,size=1280x480,group=1,seconds=180,quality=1,still,time=2026-06-12T08:$(printf %02d $((k * 3 - 3))):00")
done
"$zrcam" card --size 4G "${long[@]}" --record 7,group=2,seconds=2,time=2026-06-12T17:05:00 "$work/long.img" > /dev/null

mkdir -p "$work/config" "$work/out"
printf '[FolderPath]\nPath=%s/\n' "$work/out" > "$work/config/Default_Folder.ini"
export ZRPLAY_DRIVES_FOR_TEST=$card

# No source and not busy: the group list's first row is empty and white (a
# disabled list is grey), and the toolbox button's icon is lit, not greyed.
no_source_idle() {
  [ "$(convert "$shots/$1.png" -format '%[fx:p{300,378}.r>0.97&&p{300,378}.b>0.97]' info:)" = 1 ] ||
    fail "$1: the group list is not the empty list of no source"
  geometry
  [ "$(convert "$shots/$1.png" -crop 24x24+206+$((HEIGHT - 32)) +repage -format '%[fx:maxima.r>0.6]' info:)" = 1 ] ||
    fail "$1: the toolbox button is disabled"
}

# ---- pulled while playing --------------------------------------------------------
mv "$work/short.img" "$card"
start_x 1280x1024
start_program
wait_trace 'FillGroupList - 2 recordings' 1 100 || fail "the card was not listed"
click_bottom 410
wait_for 100 grep -q 'ProcessBufferMode() Start' "$work/stderr" || fail "the card did not play"
sleep 0.5
mv "$card" "$work/short.img"
wait_trace 'CZRPLAYDlg::OnSourceClosed' 1 100 || fail "the card pulled while playing was not noticed"
sleep 0.5
shot pulled-playing
no_source_idle pulled-playing

# ---- the second card put back, and pulled while exporting ----------------------------
mv "$work/long.img" "$card"
open_card
wait_trace 'FillGroupList - 7 recordings' 1 150 || fail "the card put back did not open"
sleep 0.5
click_at 18 377
sleep 0.3
click_bottom 128
find_box '^Select the backup folder$' 100 || fail "no folder question before the export"
xdotool mousemove "$((BX + BW - 50))" "$((BY + BH - 55))" click 1
wait_for 100 grep -q 'thread start...AVI_EVENT_RECORD_BY_GROUP' "$work/stderr" || fail "the export did not start"
# The card goes once the export has a file open, so that there is one to check.
wait_for 100 compgen -G "$work/out/*.avi" > /dev/null || fail "the export wrote no file"
mv "$card" "$work/long.img"
wait_trace 'CZRPLAYDlg::OnSourceClosed' 2 100 || fail "the card pulled while exporting was not noticed"
wait_for 300 grep -q 'CSourceBoxCtx: thread quit' "$work/stderr" || fail "the export did not end"
grep -q 'FATSaveByGroup - !m_running' "$work/stderr" || echo "NOTE: the export was over before the card went"
sleep 0.5
shot pulled-exporting
no_source_idle pulled-exporting
# What the export wrote before the card went is closed as a whole file.
for f in "$work/out"/*; do
  [ "$(ffprobe -v error -select_streams v:0 -show_entries stream=codec_name -of csv=p=0 "$f")" = mjpeg ] ||
    fail "$(basename "$f") is no AVI file ffprobe reads"
done

# ---- the first card back: the window is not busy -----------------------------------
mv "$work/short.img" "$card"
open_card
wait_trace 'FillGroupList - 2 recordings' 2 150 || fail "the card put back after the export did not open"
sleep 1
shot pulled-card-back
lit "$shots/pulled-card-back.png" 170 120 || fail "no first frame of the card put back"
finish_program
stop_x
echo "PASS: screenshots in $shots"
