# What the end-to-end scripts share: private X servers, the program started
# and ended, screenshots, and clicks at places the layout's rules give.
# Source it after setting zrplay, shots and here; set ZRPLAY_DRIVES_FOR_TEST
# to give the program drives.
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

start_x() {
  : > "$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
  xvfb_pid=$!
  wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
}

stop_x() {
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
}

start_program() {
  mkdir -p "$work/config" "$work/state" "$work/run"
  chmod 700 "$work/run"
  ZRPLAY_DRIVES="${ZRPLAY_DRIVES_FOR_TEST:-}" ZRPLAY_CONFIG_DIR="$work/config" XDG_STATE_HOME="$work/state" XDG_RUNTIME_DIR="$work/run" \
    ZRPLAY_DEBUG_OUTPUT=1 DBUS_SESSION_BUS_ADDRESS=disabled: \
    LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
    "$zrplay" > "$work/stdout" 2> "$work/stderr" &
  app_pid=$!
  win=$(find_window '^V7Urazoz$' 600) || fail "no window"
  sleep 1 # the first paint
}

geometry() { eval "$(xdotool getwindowgeometry --shell "$win")"; }

shot() {
  geometry
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$shots/$1.png"
}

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
  local rc=0
  timeout 60 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  ! grep -qE 'Sanitizer|runtime error' "$work/stderr" || fail "the sanitizers reported"
  # Qt's D-Bus thread (the accessibility bridge's) is Qt's own and ends with its library.
  grep -qE '^zrplay: exit code 0, other threads: (none|QDBusConnection)$' "$work/stderr" ||
    fail "threads left: $(grep 'other threads' "$work/stderr")"
}

# ---- the toolbox: a program that ends by itself -----------------------------
# Waits for the program to end without a click, with the checks of finish_program.
program_ended() {
  local rc=0
  timeout 60 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  ! grep -qE 'Sanitizer|runtime error' "$work/stderr" || fail "the sanitizers reported"
  grep -qE '^zrplay: exit code 0, other threads: (none|QDBusConnection)$' "$work/stderr" ||
    fail "threads left: $(grep 'other threads' "$work/stderr")"
}

# Starts the X server as start_x does and makes sure a client reaches it: on a
# loaded machine the number it reports has been seen to take no connection.
x_reached() { xdotool getdisplaygeometry > /dev/null 2>&1; }
start_x_reached() {
  for attempt in 1 2 3; do
    start_x "$1"
    wait_for 50 x_reached && return 0
    echo "the X server at $DISPLAY takes no connection: $(tail -3 "$work/xvfb.log")" >&2
    stop_x
  done
  fail "no X server could be reached"
}
