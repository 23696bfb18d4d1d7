#!/usr/bin/env bash
# The toolbox of the real program on a camera card (a zrcam image), driven
# through its controls from the TOOLBOX button: its drive list holds the card
# and never a fixed disk; the time zone the program wrote shows in it; the
# speed test ends in its result box; a wrong old password shows its message and
# a new password is set, after which a restarted program opens the card only
# with it; the language choice relabels the main window and back; a firmware
# image goes into each slot byte for byte; a confirmed full format ends the
# program and leaves an empty card whose FAT area fsck.fat and mtools read.
#   toolbox_window.sh ZRPLAY ZRCAM SHOT_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

card=$work/card.img
"$zrcam" card --size 4G \
  --record 1,seconds=2,group=1,time=2026-06-12T08:30:00 \
  --record 2,seconds=2,group=2,time=2026-06-12T17:05:00 \
  "$card" > /dev/null
# A fixed disk named among the drives is refused by the drive table.
fixed=$(lsblk -dnpo NAME,RM,TYPE 2>/dev/null | awk '$2 == 0 && $3 == "disk" && $1 !~ /loop|zram/ { print $1; exit }' || true)
[ -b "$fixed" ] || fixed=
export ZRPLAY_DRIVES_FOR_TEST=${fixed:+$fixed:}$card
password=abc1

# ---- helpers ----------------------------------------------------------------
# Positions in the toolbox's client area (its controls are placed at fixed pixels).
tb_click() {
  eval "$(xdotool getwindowgeometry --shell "$toolbox")"
  xdotool mousemove "$((X + $1))" "$((Y + $2))" click 1
}
tb_shot() { window_shot "$toolbox" "$1"; }
# Gives window $1 the keyboard by a click into its margin, then presses keys $2...
keys_to() {
  local id=$1
  shift
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove "$((X + 5))" "$((Y + 5))" click 1
  xdotool key "$@"
}

# Opens the toolbox from the TOOLBOX button, titled $1 in the interface language.
open_toolbox() {
  local title=${1:-ToolBox} lists
  lists=$(grep -c '^CFormatDlg::FillDriveList' "$work/stderr" || true)
  toolbox=$(window_from_button 218 "^$title\$") || fail "the TOOLBOX button opened no toolbox"
  sleep 0.5
  # Every opening lists the card alone: no fixed disk.
  [ "$(grep '^CFormatDlg::FillDriveList' "$work/stderr" | tail -n +$((lists + 1)) | tr -d '\r')" = 'CFormatDlg::FillDriveList - D:\' ] ||
    fail "the drive list is not the card alone: $(grep '^CFormatDlg::FillDriveList' "$work/stderr" | tail -n +$((lists + 1)))"
}
close_toolbox() {
  keys_to "$toolbox" Escape
  wait_for 100 gone "^$1\$" || fail "the toolbox stayed"
}

# Waits for message $1 of the window's own messages and answers it.
answer_message() {
  local before=$2 box
  wait_for 300 bash -c "grep '^UiMessage - ' '$work/stderr' | tail -n +$((before + 1)) | grep -qF -- '$1'" ||
    fail "no message '$1'; the last: $(grep '^UiMessage - ' "$work/stderr" | tail -1)"
  box=$(find_window '^Warning$' 100) || fail "message '$1' is not on the screen"
  sleep 0.3
  window_shot "$box" "$3"
  keys_to "$box" Return
  wait_for 100 gone '^Warning$' || fail "message '$1' stayed"
}
messages() { grep -c '^UiMessage - ' "$work/stderr" || true; }

# Answers the Yes/No question on the screen with Yes.
answer_yes() {
  local box
  box=$(find_window '^zrplay$' 100) || fail "no question"
  sleep 0.3
  window_shot "$box" "$1"
  keys_to "$box" alt+y
  wait_for 100 gone '^zrplay$' || fail "the question stayed"
}

# Byte $2 of the settings sector (from the drive's settings sector found at start).
settings_byte() { dd if="$card" bs=1 skip=$((settings_at + $1)) count=1 2>/dev/null | od -An -tu1 | tr -d ' '; }
settings_zone_is() { [ "$(settings_byte 40) $(settings_byte 41)" = "85 $1" ]; }
# The settings sector: the first sector of the recording volume's reserved and
# data areas whose bytes 40 and 41 are 'U' and the hours the program wrote.
find_settings_sector() {
  local hours=$1 index
  index=$(dd if="$card" bs=1M skip=128 count=32 2>/dev/null | od -An -tx1 -v -w512 |
    awk -v h="$(printf '%02x' $((hours & 255)))" '$41 == "55" && $42 == h { print NR - 1; exit }')
  [ -n "$index" ] || return 1
  settings_at=$((128 * 1048576 + index * 512))
}

# Picks the language whose name begins with $1 in the language list and
# applies it; the toolbox is then titled $2. The keys go out only once the
# list's popup (one more window on the screen) is up; a loaded machine may
# open it late: try again then.
windows() { xdotool search --onlyvisible --classname . 2> /dev/null | wc -l; }
more_windows_than() { [ "$(windows)" -gt "$1" ]; }
no_more_windows_than() { [ "$(windows)" -le "$1" ]; }
choose_language() {
  local id base
  base=$(windows)
  for attempt in 1 2 3; do
    tb_click 415 190
    wait_for 30 more_windows_than "$base" || continue
    xdotool type --delay 80 "$1"
    xdotool key Return
    wait_for 50 no_more_windows_than "$base" || return 1
    tb_click 420 221
    if id=$(find_window "^$2\$" 50); then
      toolbox=$id
      return 0
    fi
  done
  return 1
}

main_header_shot() {
  shot "$1"
  # the group list's heading row and the timeline's heading cells
  convert "$shots/$1.png" -crop 637x22+9+345 +repage "$work/$1-list.png"
  convert "$shots/$1.png" -crop 255x20+650+41 +repage "$work/$1-grid.png"
}
same_image() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]; }

# A firmware image: "ZRBOOT", then bytes of its own; with $3 the word at
# 688,632 is not zero (the upload without a slot then takes the 120 MiB slot).
make_firmware() {
  local file=$1 seed=$2
  { printf 'ZRBOOT'; head -c 699994 < <(yes "firmware $seed"); } > "$file"
  if [ "${3:-}" = words ]; then printf '\x11\x22\x33\x44' | dd of="$file" bs=1 seek=688632 conv=notrunc 2>/dev/null
  else printf '\0\0\0\0' | dd of="$file" bs=1 seek=688632 conv=notrunc 2>/dev/null; fi
}
word_sum() { od -An -v -tu2 "$1" | awk '{ for (i = 1; i <= NF; i++) s = (s + $i) % 4294967296 } END { printf "%.0f\n", s }'; }

# Uploads $1 with the button at ($2, $3) and checks it at card byte $4.
upload_firmware() {
  local file=$1 x=$2 y=$3 slot=$4 name=$5 before chooser size padded
  open_toolbox
  before=$(messages)
  tb_click "$x" "$y"
  answer_yes "toolbox-$name-question"
  chooser=$(find_window '^Please select the BIN' 100) || fail "no file chooser"
  sleep 0.5
  window_shot "$chooser" "toolbox-$name-chooser"
  xdotool type --delay 20 "$file"
  xdotool key Return
  answer_message "Firmware upload finished !!" "$before" "toolbox-$name-done"
  wait_for 100 gone '^ToolBox$' || fail "the toolbox stayed after the upload"
  size=$(stat -c %s "$file")
  padded=$(((size + 511) / 512 * 512))
  cmp -n "$size" "$file" <(dd if="$card" bs=512 skip=$((slot / 512 + 1)) count=$((padded / 512)) 2>/dev/null) ||
    fail "$name: the image is not in the slot at $slot"
  [ "$(dd if="$card" bs=1 skip=$((slot + 512 + size)) count=$((padded - size)) 2>/dev/null | tr -d '\0' | wc -c)" = 0 ] ||
    fail "$name: the image is not padded with zeros"
  read -r sum length < <(od -An -tu4 -N8 -j "$slot" "$card")
  [ "$sum" = "$(word_sum "$file")" ] && [ "$length" = "$padded" ] ||
    fail "$name: the slot header holds $sum, $length"
}

# ---- the first run, in Tokyo --------------------------------------------------
export TZ=Asia/Tokyo
start_x 1280x1024
start_program
wait_for 100 grep -q 'FillGroupList - 2 recordings in 2 groups' "$work/stderr" || fail "the card was not listed"
wait_for 50 find_settings_sector 9 || fail "the program did not write +9 hours to the card"
sleep 1
main_header_shot toolbox-main-english

open_toolbox
grep -q "^CFormatDlg::SetTimeZoneLine - 'The current time zone is GMT +9'" "$work/stderr" ||
  fail "the time-zone line: $(grep '^CFormatDlg::SetTimeZoneLine' "$work/stderr" | tail -1)"
tb_shot toolbox
# The drive list open, as the user sees it.
base=$(windows)
tb_click 65 43
wait_for 50 more_windows_than "$base" || fail "the drive list did not open"
sleep 0.3
shot toolbox-drive-list
xdotool key Escape
wait_for 50 no_more_windows_than "$base" || fail "the drive list stayed open"

# The speed test: the dialog waits with its progress bar, then the result box.
tb_click 255 208
sleep 0.3
tb_shot toolbox-speed-test-running
result=$(find_window '^zrplay$' 600) || fail "no speed-test result box"
sleep 0.3
window_shot "$result" toolbox-speed-test-result
keys_to "$result" Return
wait_for 100 gone '^zrplay$' || fail "the result box stayed"

# A wrong old password: the card has none.
before=$(messages)
tb_click 595 43
xdotool type wrong
tb_click 595 70
xdotool type x
tb_click 595 98
xdotool type x
tb_click 595 127
answer_message "The old password is not correct !!" "$before" toolbox-password-wrong
[ "$(settings_byte 0)" = 0 ] || fail "a refused password change wrote the card"

# The new password.
before=$(messages)
tb_click 595 70
xdotool type "$password"
tb_click 595 98
xdotool type "$password"
tb_click 595 127
answer_message "Password setting finished !!" "$before" toolbox-password-set
[ "$(dd if="$card" bs=1 skip="$settings_at" count=32 2>/dev/null)" = "$(printf '%s' "$password" | md5sum | cut -c1-32)" ] ||
  fail "the card does not hold the new password's digest"

# The language: German relabels the main window, English brings it back.
choose_language Deu Werkzeuge || fail "the toolbox was not relabelled"
tb_shot toolbox-german
close_toolbox Werkzeuge
sleep 0.5
main_header_shot toolbox-main-german
! same_image "$work/toolbox-main-english-list.png" "$work/toolbox-main-german-list.png" ||
  fail "the list's headings are still English"
! same_image "$work/toolbox-main-english-grid.png" "$work/toolbox-main-german-grid.png" ||
  fail "the timeline's headings are still English"
open_toolbox Werkzeuge
choose_language Eng ToolBox || fail "the toolbox stayed German"
close_toolbox ToolBox
sleep 0.5
main_header_shot toolbox-main-english-again
same_image "$work/toolbox-main-english-list.png" "$work/toolbox-main-english-again-list.png" ||
  fail "the list's headings did not come back"

# A firmware image into each slot: the upload without a slot takes the image's
# own choice (120 MiB for a long image), then the two slots by name.
make_firmware "$work/long.bin" long words
make_firmware "$work/other.bin" other
upload_firmware "$work/long.bin" 65 122 $((120 * 1048576)) upload-auto
upload_firmware "$work/other.bin" 231 118 $((125 * 1048576)) upload-125
upload_firmware "$work/other.bin" 231 89 $((120 * 1048576)) upload-120

finish_program
stop_x

# ---- the second run, in New York: the password, the format ---------------------
export TZ=America/New_York
start_x 1280x1024
start_program
sleep 2
! grep -q 'FillGroupList' "$work/stderr" || fail "a card with a password opened without it"
shot toolbox-password-startup
# OPEN: the source dialog takes the password; a wrong one shows its message.
before=$(messages)
open_card wrong toolbox-password-wrong
answer_message 'Wrong password !!' "$before" toolbox-password-refused
! grep -q 'FillGroupList' "$work/stderr" || fail "a wrong password opened the card"
open_card "$password" toolbox-password-right
wait_for 100 grep -q 'FillGroupList - 2 recordings in 2 groups' "$work/stderr" || fail "the password did not open the card"
wait_for 50 settings_zone_is 251 ||
  fail "the program did not write -5 hours to the card"
sleep 1
shot toolbox-password-opened

open_toolbox
grep -q "^CFormatDlg::SetTimeZoneLine - 'The current time zone is GMT -5'" "$work/stderr" ||
  fail "the time-zone line: $(grep '^CFormatDlg::SetTimeZoneLine' "$work/stderr" | tail -1)"
tb_shot toolbox-new-york

# The full format, confirmed: it ends the program.
before=$(messages)
tb_click 65 82
answer_yes toolbox-format-question
sleep 0.5
tb_shot toolbox-format-running
answer_message "Format finished and this program will close." "$before" toolbox-format-done
program_ended
stop_x

# ---- the third run: the formatted card -----------------------------------------
# Its FAT area is a FAT16 volume as far as the first firmware slot that holds
# the program (the boot sector counts the whole card, as the camera wants it).
fat=$work/fat16.img
head -c $((120 * 1048576)) "$card" > "$fat"
le32() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))"; }
le32 $((120 * 2048)) | dd of="$fat" bs=1 seek=32 conv=notrunc 2>/dev/null
fsck.fat -n "$fat" > "$work/fsck.txt" 2>&1 || fail "fsck.fat: $(cat "$work/fsck.txt")"
mdir -i "$fat" :: > "$work/mdir.txt" 2>&1 || fail "mdir: $(cat "$work/mdir.txt")"
name=$(basename "$zrplay")
mcopy -i "$fat" "::$name" "$work/copy" || fail "the program is not in the FAT area: $(cat "$work/mdir.txt")"
cmp -s "$work/copy" "$zrplay" || fail "the program's copy differs"

start_x 1280x1024
start_program
wait_for 100 grep -q 'QDiskSystem::Init() - Open drive D' "$work/stderr" || fail "the formatted card did not open"
wait_for 100 grep -q 'CZRPLAYDlg::OnSourceClosed' "$work/stderr" || fail "the formatted card did not end as empty"
sleep 1
shot toolbox-formatted
finish_program
! grep -qE 'FillGroupList - [1-9]' "$work/stderr" || fail "the formatted card lists recordings"
stop_x
echo "PASS: screenshots in $shots"
