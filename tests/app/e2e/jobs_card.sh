#!/usr/bin/env bash
# The card jobs that change the card, from the real program's window on a zrcam
# card: a damaged recording repaired (ticked, the repair button) and then
# played to its end from the timeline, a locked group unlocked and a group
# deleted (ticked, the button, the question answered OK); after each the lists
# are read again, the progress reached its end, and the card is the same byte
# for byte outside the ranges the job owns.
#   jobs_card.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"
source "$here/lib_jobs.sh"

# Groups: the first three of lib_jobs.sh, 004 a damaged one.
make_jobs_card --record 5,group=4,seconds=3,fps=10,time=2026-06-12T11:00:00,damaged
start_on_jobs_card 5
shot jobs-card-start
row_image_has "$shots/jobs-card-start.png" 1 gold || fail "no padlock on the locked group"
row_image_has "$shots/jobs-card-start.png" 3 red || fail "no damaged mark on the damaged group"
# The time zone is written as the card opens: the card as it stands now is the base.
card_copy start

# ---- repair: the damaged group ticked, the repair button --------------------
tick_row 3
press repair
close_notice jobs-card-repair-done 300 zrplay  # a success: the program's title, no warning
wait_trace 'OnJobDone - repair' 1 || fail "the repair did not end"
wait_trace 'FillGroupList - 5 recordings in 4 groups' 2 || fail "the lists were not read again after the repair"
grep -qF 'OnJobProgress - 100%' "$work/stderr" || fail "the repair's progress did not reach the end"
sleep 0.5
shot jobs-card-repaired
! row_image_has "$shots/jobs-card-repaired.png" 3 red || fail "the repaired group is still marked damaged"
card_compare start repair:5
card_copy repaired

# The repaired recording from the timeline, played to its end (three seconds).
click_line 5
press play
wait_trace 'ProcessBufferMode() Start , file index 4' 1 100 || fail "the repaired recording did not play"
started=$(date +%s%N)
sleep 1
shot jobs-card-repaired-playing
wait_trace 'PlayCtrl::ProcessBufferMode END' 1 100 || fail "the repaired recording did not play to its end"
played=$((($(date +%s%N) - started) / 1000000))
[ "$played" -ge 2000 ] || fail "the repaired recording ended after $played ms, not after its three seconds"

# ---- unlock: the locked group ticked, the unlock button, OK -----------------
tick_row 1
press unlock
answer_ok jobs-card-unlock-question
wait_trace 'OnJobDone - unlock' 1 || fail "the unlock did not end"
wait_trace 'FillGroupList - 5 recordings in 4 groups' 3 || fail "the lists were not read again after the unlock"
sleep 0.5
shot jobs-card-unlocked
! row_image_has "$shots/jobs-card-unlocked.png" 1 gold || fail "the unlocked group still shows its padlock"
card_compare repaired lockmap
card_copy unlocked

# ---- delete: group 003 ticked, the delete button, OK ------------------------
progress_before=$(trace_count 'OnJobProgress - 100%')
tick_row 2
press delete
answer_ok jobs-card-delete-question
wait_trace 'OnJobDone - delete' 1 || fail "the delete did not end"
wait_trace 'FillGroupList - 4 recordings in 3 groups' 1 || fail "the lists do not show the deleted group gone"
[ "$(trace_count 'OnJobProgress - 100%')" -gt "$progress_before" ] || fail "the delete's progress did not reach the end"
sleep 0.5
shot jobs-card-deleted
card_compare unlocked header:4

finish_program
stop_x
echo "PASS: screenshots in $shots"
