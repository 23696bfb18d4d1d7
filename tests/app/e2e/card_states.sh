#!/usr/bin/env bash
# Two cards in the real program. A card with a password is passed over at
# start-up; OPEN offers the password field, refuses a wrong password and opens
# the card with the right one. A write-protected card (a loop device attached
# read-only when run as root, otherwise an image of mode 0444) opens and plays,
# and a delete says that the card is locked and changes no byte of it.
#   card_states.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

loop=
release_loop() { [ -n "$loop" ] && losetup -d "$loop" 2>/dev/null || true; }
trap 'release_loop; cleanup' EXIT

# The first recording is long enough that playing and pausing it stays in it.
make_card() {
  local image=$1
  shift
  "$zrcam" card --size 4G "$@" \
    --record 1,two,size=1280x480,group=1,seconds=8,time=2026-06-12T08:30:00 \
    --record 2,group=2,seconds=2,time=2026-06-12T17:05:00 \
    "$image" > /dev/null
}
listed() { grep -q 'FillGroupList - 2 recordings in 2 groups' "$work/stderr"; }
# The view sits at (8, 38): the two-camera frame fills its width.
shows_both_cameras() { lit "$shots/$1.png" 170 120 && lit "$shots/$1.png" 490 120; }

# ---- a card with a password ----------------------------------------------------
start_x 1280x1024
make_card "$work/locked.img" --password s3cret
export ZRPLAY_DRIVES_FOR_TEST=$work/locked.img
start_program
sleep 1
! listed || fail "a card with a password was opened without it"
! grep -q '^notice:' "$work/stderr" || fail "start-up showed a message: $(grep '^notice:' "$work/stderr")"
shot states-password-startup

open_card wrong states-password-dialog
wait_for 100 grep -q '^notice: Warning: Wrong password' "$work/stderr" || fail "a wrong password was not refused"
box_shot '^Warning$' states-password-wrong
answer_box '^Warning$' || fail "the wrong-password box stayed"
! listed || fail "the card opened with a wrong password"

open_card s3cret states-password-dialog-again
wait_for 100 listed || fail "the right password did not open the card"
sleep 1
shot states-password-opened
shows_both_cameras states-password-opened || fail "no first frame after the password"
finish_program

# ---- a write-protected card ------------------------------------------------------
card=$work/protected.img
make_card "$card"
cp --sparse=always "$card" "$work/protected.before"
if [ "$(id -u)" -eq 0 ]; then
  loop=$(losetup -r -f --show "$card" 2>/dev/null) ||
    { echo "SKIP: no read-only loop device for the write-protected card"; stop_x; exit 0; }
  export ZRPLAY_DRIVES_FOR_TEST=$loop
else
  chmod 0444 "$card"
  export ZRPLAY_DRIVES_FOR_TEST=$card
fi
: > "$work/stderr"
start_program
wait_for 100 listed || fail "the write-protected card was not listed"
sleep 1
shot states-protected-startup
shows_both_cameras states-protected-startup || fail "no first frame of the write-protected card"

# It plays: the picture moves on.
click_bottom 410
sleep 1
import -window root -crop 640x240+$((X + 8))+$((Y + 38)) +repage "$work/frame-a.png"
sleep 0.5
import -window root -crop 640x240+$((X + 8))+$((Y + 38)) +repage "$work/frame-b.png"
[ "$(pixels_differ "$work/frame-a.png" "$work/frame-b.png")" -gt 0 ] || fail "the write-protected card does not play"
click_bottom 410

# The first group ticked, then Delete and OK.
click_at 18 377
sleep 0.3
click_bottom 173
find_box '^zrplay$' 100 || fail "no delete question"
box_shot '^zrplay$' states-protected-delete-question
xdotool mousemove "$((BX + BW / 4))" "$((BY + BH - 25))" click 1
wait_for 150 grep -q '^notice: Warning: Please make sure your SD Card is UNLocked' "$work/stderr" ||
  fail "the delete did not say that the card is locked"
box_shot '^Warning$' states-protected-delete-refused
answer_box '^Warning$' || fail "the locked-card box stayed"
sleep 0.5
shot states-protected-after-delete
shows_both_cameras states-protected-after-delete || fail "the card's picture went after the refused delete"
cmp "$card" "$work/protected.before" || fail "the write-protected card was changed"
finish_program
release_loop
loop=
stop_x
echo "PASS: screenshots in $shots"
