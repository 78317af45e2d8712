#!/usr/bin/env bash
# End-to-end check of a borderless form under a window manager: starts Xvfb
# and openbox, then the frame demonstration form; drags its caption with
# xdotool and expects the form to move by the drag, then drags its right edge
# and expects it to grow by the drag (a few pixels of slack each); then moves
# and sizes it from the keyboard, as the window menu's Move and Size do. Each drag
# waits for the form to hand it to the window manager and for the window to
# follow the pointer; nothing is left to a pause.
#   frame_xvfb.sh <demo-executable>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo xwininfo openbox python3
e2e_begin
start_xvfb
start_window_manager

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 30000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

# Waits for the last "BOUNDS" (or "FORM") line to satisfy a test of bx by bw bh.
last_bounds() { grep -E '^(FORM|BOUNDS) ' "$work/out.txt" 2>/dev/null | tail -n1; }
bounds_satisfy() {
  local line
  line="$(last_bounds)"
  [[ -n "$line" ]] || return 1
  read -r _ bx by bw bh <<<"$line"
  eval "$1"
}
wait_for() { wait_until 50 bounds_satisfy "$1"; }
drag() { wm_drag "$@" "$wid" "$work/out.txt" '^(MOVE|SIZE) BEGUN$'; }
# The form's idea of its place and size is the window's on the screen (it has no frame).
settled() { bounds_satisfy true && [[ "$(client_geometry "$wid")" == "$bx $by $bw $bh" ]]; }

wid="$(find_window '^Frame demo$' 20)"
if [[ -z "$wid" ]] || ! wait_for 'true'; then echo "FAIL: the form did not show"; cat "$work/err.txt"; exit 1; fi
if ! wait_until 50 settled; then
  echo "FAIL: the form says $(last_bounds), the screen shows $(client_geometry "$wid")"; exit 1
fi
read -r _ fx fy fw fh <<<"$(last_bounds)"

drag $((fx + 150)) $((fy + 15)) $((fx + 210)) $((fy + 55)) || { echo "FAIL: dragging the caption"; cat "$work/wm.err"; exit 1; }
if ! wait_for '(( bx >= fx + 57 && bx <= fx + 63 && by >= fy + 37 && by <= fy + 43 && bw == fw ))'; then
  echo "FAIL: dragging the caption by 60,40 left the form at $(last_bounds) (was $fx $fy $fw $fh)"; cat "$work/wm.err"; exit 1
fi
wait_until 50 settled || { echo "FAIL: after the move the form says $(last_bounds), the screen shows $(client_geometry "$wid")"; exit 1; }
read -r _ fx fy fw fh <<<"$(last_bounds)"

drag $((fx + fw - 2)) $((fy + 100)) $((fx + fw + 48)) $((fy + 100)) || { echo "FAIL: dragging the right edge"; cat "$work/wm.err"; exit 1; }
if ! wait_for '(( bw >= fw + 47 && bw <= fw + 53 && bx == fx ))'; then
  echo "FAIL: dragging the right edge by 50 left the form at $(last_bounds) (was $fx $fy $fw $fh)"; exit 1
fi
wait_until 50 settled || { echo "FAIL: after the sizing the form says $(last_bounds), the screen shows $(client_geometry "$wid")"; exit 1; }

# The window menu's Move, then Size, from the keyboard: the window manager
# takes the keys until Return. A key that reached the form before the manager
# took the keyboard changes nothing, so the arrow is pressed until the window
# follows it.
key_move() {
  local letter="$1" arrow="$2" what="$3" asked start try
  wait_until 50 pointer_free || { echo "FAIL: the pointer stayed grabbed before the keyboard $what"; exit 1; }
  # Asked again while it waits, by the clock: on a loaded machine (16
  # sanitized tests on 8 cores) one request has been seen to leave the
  # focus elsewhere for longer than five seconds.
  focused() { window_focused "$wid" || { x xdotool windowactivate "$wid" >/dev/null 2>&1; false; }; }
  x xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  wait_within 30 focused || { echo "FAIL: the form did not take the focus"; exit 1; }
  asked="$(grep -c -E '^(MOVE|SIZE) BEGUN$' "$work/out.txt")"
  start="$(client_geometry "$wid")"
  x xdotool key "$letter"
  handed() { (( $(grep -c -E '^(MOVE|SIZE) BEGUN$' "$work/out.txt") > asked )); }
  wait_until 100 handed || { echo "FAIL: the key $letter did not reach the form"; exit 1; }
  moved() { [[ "$(client_geometry "$wid")" != "$start" ]]; }
  for try in $(seq 1 20); do
    x xdotool key "$arrow"
    wait_until 5 moved && break
  done
  moved || { echo "FAIL: the window manager did not $what the form by the keys"; cat "$work/wm.err"; exit 1; }
  x xdotool key Return
  wait_until 50 pointer_free || { echo "FAIL: the keyboard $what did not end"; exit 1; }
}
read -r _ fx fy fw fh <<<"$(last_bounds)"
key_move m Right move
if ! wait_for '(( bx > fx && by == fy && bw == fw && bh == fh ))'; then
  echo "FAIL: the keyboard move left the form at $(last_bounds) (was $fx $fy $fw $fh)"; exit 1
fi
wait_until 50 settled || { echo "FAIL: after the keyboard move the form says $(last_bounds), the screen shows $(client_geometry "$wid")"; exit 1; }
read -r _ fx fy fw fh <<<"$(last_bounds)"
key_move s Right size
if ! wait_for '(( bw > fw && bh == fh ))'; then
  echo "FAIL: the keyboard sizing left the form at $(last_bounds) (was $fx $fy $fw $fh)"; exit 1
fi
echo "PASS"
