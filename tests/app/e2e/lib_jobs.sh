# What the card-job scripts share (jobs_export.sh, jobs_card.sh): the places of
# the group list's rows and the job buttons in the window at its start-up size
# (936 x 505), the folder dialog and the questions answered by keys, and the
# card compared outside the ranges a job owns. Source it after lib.sh.

# The groups both scripts' cards begin with, recordings 1 to 4: 001 two
# recordings of one trip (2 s each at 10 frames a second), 002 a locked one,
# 003 one of 2 s.
first_groups=(
  --record 1,group=1,seconds=2,fps=10,time=2026-06-12T08:30:00
  --record 2,group=1,seconds=2,fps=10,time=2026-06-12T08:30:02
  --record 3,group=2,seconds=2,fps=10,time=2026-06-12T09:00:00,lock=0x08
  --record 4,group=3,seconds=2,fps=10,time=2026-06-12T10:00:00
)

# The card in $card: the first groups, then the --record arguments given. It
# is the program's drive, and the work folder becomes the current one.
make_jobs_card() {
  card=$work/card.img
  "$zrcam" card --size 4G "${first_groups[@]}" "$@" "$card" > /dev/null
  export ZRPLAY_DRIVES_FOR_TEST=$card
  cd "$work"
}

# The program started on it, once it lists its N recordings in 4 groups.
start_on_jobs_card() {
  start_x 1280x1024
  start_program
  wait_trace "FillGroupList - $1 recordings in 4 groups" 1 || fail "the card was not listed"
  sleep 1
}

# Group-list rows (check boxes) and timeline lines, from the window's top left.
row_y=(378 396 413 431 449)
tick_row() { click_at 19 "${row_y[$1]}"; sleep 0.3; }
# Line n of the timeline grid (recording n).
click_line() { click_at 700 "$((72 + 24 * ($1 - 1)))"; sleep 0.3; }

# The buttons of the bottom row: the file buttons from the left, the tools from the right.
button_x() {
  geometry
  case $1 in
    save) echo 128 ;; delete) echo 173 ;; stop) echo 365 ;; play) echo 410 ;;
    kml) echo "$((WIDTH - 149))" ;; repair) echo "$((WIDTH - 76))" ;; unlock) echo "$((WIDTH - 52))" ;;
    *) fail "no button $1" ;;
  esac
}
press() { click_bottom "$(button_x "$1")"; }

# The folder dialog: the path typed into its directory field, then Return.
choose_folder() {
  local dialog
  dialog=$(find_window '^Select the backup folder$' 200) || fail "no folder dialog"
  sleep 0.5
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool type --delay 10 "$1"
  xdotool key Return
  wait_for 100 gone '^Select the backup folder$' ||
    fail "the folder dialog stayed"
}

# The box titled CAPTION, waited for up to TRIES tenths of a second, shot as
# SHOT, given the keyboard and KEYS..., and waited for until it closes; WHAT
# names it in the failures.
key_box() {
  local what=$1 caption=$2 tries=$3 name=$4 box
  shift 4
  box=$(find_window "^$caption\$" "$tries") || fail "no $what for $name"
  sleep 0.5
  window_shot "$box" "$name"
  xdotool windowactivate --sync "$box" 2>/dev/null || true
  xdotool key "$@"
  wait_for 100 gone "^$caption\$" || fail "the $what stayed"
}
# A question (OK and Cancel, Cancel the default) answered OK by keys; the shot first.
answer_ok() { key_box question zrplay 200 "$1" shift+Tab space; }
# A notice (caption "Warning", or the caption $3) shot and closed by Return.
close_notice() { key_box notice "${3:-Warning}" "${2:-300}" "$1" Return; }

# The share of pixels in a W x H box at (x, y) of a screenshot for which the
# ImageMagick expression holds (r, g, b from 0 to 1).
share() { convert "$1" -crop "$4x$5+$2+$3" +repage -fx "$6" -format "%[fx:mean]" info:; }
# Whether a row's image holds the damaged mark (red) or the padlock (gold).
row_image_has() {
  local expr
  case $3 in
    red) expr='r>0.6&&g<0.35&&b<0.35' ;; gold) expr='r>0.55&&g>0.35&&b<0.3&&r>g' ;;
  esac
  awk "BEGIN { exit !($(share "$1" 31 "$((${row_y[$2]} - 7))" 14 14 "$expr") > 0.05) }"
}

# A sparse copy of the card as it stands, and the card compared with it.
card_copy() { cp --sparse=always "$card" "$work/$1.img"; }
card_compare() {
  local before=$1; shift
  python3 "$here/card_ranges.py" "$work/$before.img" "$card" "$@" > "$work/compare.txt" ||
    fail "the card changed outside the job's ranges: $(cat "$work/compare.txt")"
}
