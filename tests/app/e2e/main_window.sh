#!/usr/bin/env bash
# The real program on private X servers: it starts with no source, shows its
# window, switches display sizes by its button and by a double-click on the
# skin, and ends with exit code 0 when its close button is clicked, with no
# thread of its own left and nothing from the sanitizers.
#   main_window.sh ZRPLAY ZRCAM SHOT_DIR
# Screenshots land in SHOT_DIR as screenWxH-STEP.png. The leak check unwinds
# slowly, so that the suppressed libraries show in every stack.
set -euo pipefail
source "$(dirname "$0")/lib.sh" "$@"

# ---- 1280 x 1024: both display sizes -------------------------------------
start_x 1280x1024
start_program
width_is 936 || fail "start-up width $WIDTH"
shot screen1280x1024-index5
display_size_button
wait_for 100 width_is 1144 || fail "the display-size button left the width at $WIDTH"
shot screen1280x1024-index4
double_click_skin
wait_for 100 width_is 936 || fail "the double-click left the width at $WIDTH"
shot screen1280x1024-index5-again
finish_program
stop_x

# ---- 1024 x 768: the small screen keeps the small size ---------------------
start_x 1024x768
start_program
width_is 936 || fail "start-up width $WIDTH"
shot screen1024x768-index5
display_size_button
sleep 1
width_is 936 || fail "the larger size does not fit, yet the width became $WIDTH"
shot screen1024x768-after-button
finish_program
stop_x
echo "PASS: screenshots in $shots"
