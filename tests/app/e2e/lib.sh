# What the end-to-end scripts share: private X servers, the program started
# and ended, its trace lines counted and waited for, screenshots, and clicks
# at places the layout's rules give.
# Source it with the script's arguments (ZRPLAY ZRCAM SHOT_DIR): it sets
# zrplay, zrcam, shots and here (this folder). Set ZRPLAY_DRIVES_FOR_TEST to
# give the program drives.
zrplay=$(realpath "$1")
zrcam=$(realpath "$2")
shots=$(realpath -m "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$shots"
work=$(mktemp -d /tmp/zrplay-e2e-XXXXXX)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; [ -f "$work/stderr" ] && tail -40 "$work/stderr" >&2; exit 1; }

# Polls a command until it succeeds, for up to $1 tenths of a second.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# How often a trace line (a fixed string) came so far.
trace_count() { grep -cF -- "$1" "$work/stderr" || true; }
traced_times() { [ "$(trace_count "$1")" -ge "$2" ]; }
# Waits up to $3 tenths of a second until the line came $2 times in all.
wait_trace() { wait_for "${3:-300}" traced_times "$1" "$2"; }

# Whether no visible window is named NAME (a pattern): `wait_for N gone NAME`
# waits for one to close.
gone() { ! xdotool search --onlyvisible --name "$1" > /dev/null 2>&1; }

# The first visible window named NAME (a pattern), polled for up to $2 tenths of
# a second. Polled rather than --sync: a search fails outright when a window it
# looks at goes away meanwhile (a menu closing), which is no answer.
find_window() {
  local name=$1 tries=$2 id
  for ((i = 0; i < tries; i++)); do
    id=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# A private X server of $1 (WxH). It counts as started once a client gets
# through; one that does not answer (seen on machines running many servers at
# once) is replaced by another.
start_x() {
  x_screen=$1
  for attempt in 1 2 3; do
    : > "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
    xvfb_pid=$!
    wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -1 "$work/display")"
    wait_for 100 xdpyinfo > /dev/null 2>&1 && return 0
    echo "e2e: X server $DISPLAY does not answer; another one" >&2
    stop_x
  done
  fail "no X server answers"
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

start_program() {
  mkdir -p "$work/config" "$work/state" "$work/run"
  chmod 700 "$work/run"
  for attempt in 1 2; do
    launch_program
    win=$(find_window '^V7Urazoz$' 600) && break
    # The X server went away under the program: once more on a new one.
    grep -q 'could not connect to display' "$work/stderr" && [ "$attempt" = 1 ] || fail "no window"
    wait "$app_pid" 2>/dev/null || true
    stop_x
    start_x "$x_screen"
  done
  sleep 1 # the first paint
}

# The suppressions' path is quoted: the sanitizers split their options at spaces.
launch_program() {
  ZRPLAY_DRIVES="${ZRPLAY_DRIVES_FOR_TEST:-}" ZRPLAY_CONFIG_DIR="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" \
    ZRPLAY_DEBUG_OUTPUT=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
    LSAN_OPTIONS="suppressions=\"$here/lsan.supp\"${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
    "$zrplay" > "$work/stdout" 2> "$work/stderr" &
  app_pid=$!
}

geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }

# Window ID as it stands on the screen, into the screenshot NAME; its
# geometry is left in X, Y, WIDTH and HEIGHT for clicks into it.
window_shot() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$2.png"
}
shot() { window_shot "$win" "$1"; }

width_is() { geometry; [ "$WIDTH" -eq "$1" ]; }

# Where a control sits, from the window's width and height (the layout's rules).
click_at() {
  geometry
  xdotool mousemove "$((X + $1))" "$((Y + $2))" click "${3:-1}"
}
display_size_button() { geometry; click_at "$((WIDTH - 28))" "$((HEIGHT - 20))"; }
close_button() { geometry; click_at "$((WIDTH - 38))" 10; }
double_click_skin() {
  geometry
  xdotool mousemove "$((X + 300))" "$((Y + 20))" click --repeat 2 --delay 80 1
}

finish_program() {
  close_button
  program_ended
}

# Waits for the program to end (a click or the program itself ended it): exit
# code 0 and nothing from the sanitizers.
program_exited() {
  local rc=0
  timeout 60 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  ! grep -qE 'Sanitizer|runtime error' "$work/stderr" || fail "the sanitizers reported"
}

# program_exited, and no thread of its own left.
program_ended() {
  program_exited
  # Qt's D-Bus thread (the accessibility bridge's) is Qt's own and ends with its library.
  grep -qE '^zrplay: exit code 0, other threads: (none|QDBusConnection)$' "$work/stderr" ||
    fail "threads left: $(grep 'other threads' "$work/stderr")"
}


# ---- the map: a stand-in map service on this machine ------------------------
# start_map_service serves the stand-in map scripts (tests/app/map/standin)
# over http on 127.0.0.1 and sets map_port; the server's request log is
# $work/map-http.log. map_settings URL [KEY] writes settings that open the map
# at start-up on the world map page with its script at URL (the key defaults to
# a dummy the stand-in ignores). map_program_env gives the program what Qt
# WebEngine needs here: no sandbox as root, no GPU, and the sanitizer options
# its libraries need. Then start_program as usual.
map_server_pid=
start_map_service() {
  local dir
  dir=$(cd "$here/../map/standin" && pwd)
  python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$dir" > "$work/map-http.out" 2> "$work/map-http.log" &
  map_server_pid=$!
  trap 'kill "$map_server_pid" 2>/dev/null || true; cleanup' EXIT
  wait_for 100 grep -q ' port [0-9]' "$work/map-http.out" || fail "the stand-in map service did not start"
  map_port=$(sed -n 's/.* port \([0-9]*\).*/\1/p' "$work/map-http.out" | head -1)
}

map_settings() {
  mkdir -p "$work/config"
  printf '[GoogleMap]\nEnable=1\nSelect=0\nShowInfo=0\nScript=%s\nKey=%s\n' "$1" "${2:-standin}" \
    > "$work/config/Default_Folder.ini"
}

map_program_env() {
  # Qt Quick, under the browser view, draws in software: with GL the window stays black here.
  export QT_QUICK_BACKEND=software
  [ "$(id -u)" -ne 0 ] || export QTWEBENGINE_DISABLE_SANDBOX=1
  export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}new_delete_type_mismatch=0"
}

# finish_program for a program that opened the map: Chromium's threads under
# Qt WebEngine stay until the process ends, so only threads of the program's
# own (unnamed ones inherit "zrplay") or of Qt besides its D-Bus thread fail.
finish_map_program() {
  close_button
  program_exited
  local left own
  left=$(sed -n 's/^zrplay: exit code 0, other threads: //p' "$work/stderr")
  [ -n "$left" ] || fail "no exit line"
  own=$(tr ',' '\n' <<< "$left" | sed 's/^ *//' | grep -vxE 'none|QDBusConnection' | grep -xE 'zrplay|Q.*' || true)
  [ -z "$own" ] || fail "threads left: $left"
}

# ---- card states, pulled cards and drops ---------------------------------------
# A dialog or message box by its title: its geometry in BX, BY, BW, BH.
find_box() {
  local id
  id=$(find_window "$1" "${2:-100}") || return 1
  eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/B/')"
  BW=$BWIDTH BH=$BHEIGHT
}
box_shot() { find_box "$1" && import -window root -crop "${BW}x${BH}+${BX}+${BY}" +repage "$shots/$2.png"; }
# Clicks into the box (keys go to the window under the pointer) and presses KEY.
answer_box() {
  find_box "$1" || return 1
  xdotool mousemove "$((BX + BW / 2))" "$((BY + BH / 4))" click 1 key "${2:-Return}"
  wait_for 100 gone "$1"
}
# OPEN, then the source dialog's Open on the card drive it preselects; with a
# PASSWORD, typed into its field first; with SHOT, the dialog shot before.
open_card() {
  window_from_button 38 '^Open$' 50 > /dev/null && find_box '^Open$' 1 || fail "no source dialog"
  if [ -n "${2:-}" ]; then
    sleep 0.5
    box_shot '^Open$' "$2"
  fi
  [ -z "${1:-}" ] || xdotool mousemove "$((BX + 217))" "$((BY + 53))" click 1 type "$1"
  xdotool mousemove "$((BX + BW - 40))" "$((BY + BH - 22))" click 1
}
# The main window's bottom row, from its bottom edge.
click_bottom() { geometry; click_at "$1" "$((HEIGHT - 20))"; }
# Presses the bottom-row button at X until a window named NAME shows (a loaded
# machine may lose a click), each time waiting up to $3 tenths of a second; its id.
window_from_button() {
  local id
  for attempt in 1 2 3; do
    click_bottom "$1"
    id=$(find_window "$2" "${3:-100}") && { echo "$id"; return 0; }
  done
  return 1
}
# A real XDND drop of PATHs on the main window at (x, y): xdotool presses in the
# drag source (ZR_DRAG_SOURCE), moves onto the window and releases. The window
# fetches the paths from the source after the release, so the source stays
# until the window has traced its drop.
drops() { grep -c 'CZRPLAYDlg::dropEvent - [1-9]' "$work/stderr" || true; }
dropped_since() { [ "$(drops)" -gt "$1" ]; }
drop_paths() {
  local x=$1 y=$2 source_pid ds before
  shift 2
  before=$(drops)
  ASAN_OPTIONS=detect_leaks=0 "$ZR_DRAG_SOURCE" "$@" > "$work/drag.log" 2>&1 &
  source_pid=$!
  ds=$(find_window '^zr-drag-source$' 100) || fail "no drag source"
  xdotool windowmove "$ds" 940 700
  sleep 0.5
  geometry
  xdotool mousemove 1000 740 mousedown 1
  sleep 0.3
  for step in 1 2 3; do
    xdotool mousemove "$((X + x + step))" "$((Y + y + step))"
    sleep 0.2
  done
  xdotool mouseup 1
  local taken=0
  wait_for 100 dropped_since "$before" && taken=1
  kill "$source_pid" 2>/dev/null || true
  wait "$source_pid" 2>/dev/null || true
  [ "$taken" = 1 ] && grep -q 'zr-drag-source: drop accepted' "$work/drag.log"
}
# Whether the pixel at (x, y) of a screenshot is other than black.
lit() { [ "$(convert "$1" -format "%[fx:p{$2,$3}.r+p{$2,$3}.g+p{$2,$3}.b>0.05]" info:)" = 1 ]; }
# How many pixels two screenshots (or crops of them) differ in.
pixels_differ() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
