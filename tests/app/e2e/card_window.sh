#!/usr/bin/env bash
# The real program with a camera card (a zrcam image) among its drives: it
# opens the card without OPEN, lists its groups and shows the first frame;
# the about box opens from the window's own menu; the card pulled out (the
# image renamed away) leaves no source; the close button ends it with exit
# code 0, no thread left, nothing from the sanitizers, and the settings written.
#   card_window.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

card=$work/card.img
"$zrcam" card --size 4G \
  --record 1,two,size=1280x480,group=1,seconds=2,time=2026-06-12T08:30:00 \
  --record 2,two,size=1280x480,group=1,seconds=2,time=2026-06-12T08:30:02 \
  --record 3,group=2,seconds=2,time=2026-06-12T17:05:00,lock=0x08 \
  "$card" > /dev/null
export ZRPLAY_DRIVES_FOR_TEST=$card

start_x 1280x1024
start_program
wait_for 100 grep -q 'FillGroupList - 3 recordings in 2 groups' "$work/stderr" || fail "the card was not listed"
sleep 1
shot card-startup
# The view sits at (8, 38), 648 x 278: the two-camera frame fills its width.
lit "$shots/card-startup.png" 170 120 || fail "the first camera's picture is black"
lit "$shots/card-startup.png" 490 120 || fail "the second camera's picture is black"

# The about box from the skin's menu.
# A loaded machine may show the menu after the keys went out: try again then.
for attempt in 1 2 3; do
  click_at 300 20 3
  sleep 0.5
  xdotool key Down Return
  about=$(find_window '^About ZRPLAY$' 100) && break
  xdotool key Escape
done
[ -n "$about" ] || fail "no about box"
sleep 0.5
window_shot "$about" card-about
xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))" click 1 key Return
wait_for 100 gone '^About ZRPLAY$' || fail "the about box stayed"

# The card pulled out.
mv "$card" "$card.gone"
wait_for 100 grep -q 'CZRPLAYDlg::OnSourceClosed' "$work/stderr" || fail "the pulled card was not noticed"
sleep 1
shot card-pulled
mv "$card.gone" "$card"

finish_program
grep -q '^\[GoogleMap\]' "$work/config/Default_Folder.ini" || fail "the settings were not written"
grep -qi '^LanguageID=' "$work/config/Default_Folder.ini" || fail "the language was not written"
stop_x
echo "PASS: screenshots in $shots"
