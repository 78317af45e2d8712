#!/usr/bin/env bash
# End-to-end check of the window manager's own window states under Xvfb and
# openbox: the window state demonstration form (sizeable, framed by the
# window manager) is maximised, restored, minimised and shown again by the
# window manager itself (as its title bar or a task bar would, asked through
# wmctrl and xdotool), and each time the form's WindowState and WM_SIZE
# follow: the form says so in its output and paints its client area in the
# state's colour, sampled on the screen. Every step waits for its condition.
#   window_state_xvfb.sh <demo-executable>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo xwininfo openbox wmctrl import python3
e2e_begin
start_xvfb
start_window_manager

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 60000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

# The last "SIZE <kind> <state> <x> <y> <w> <h>" line satisfies a test of sk ss sx sy sw sh.
last_size() { grep -E '^SIZE ' "$work/out.txt" 2>/dev/null | tail -n1; }
size_satisfies() {
  local line
  line="$(last_size)"
  [[ -n "$line" ]] || return 1
  read -r _ sk ss sx sy sw sh <<<"$line"
  eval "$1"
}
# The centre of the window on the screen shows colour $1 ("R G B").
shows() {
  local cx cy cw ch
  read -r cx cy cw ch <<<"$(client_geometry "$wid")"
  [[ -n "$ch" ]] || return 1
  x import -window root -depth 8 "ppm:$work/shot.ppm" 2>/dev/null || return 1
  [[ "$(python3 "$here/pixels.py" pixel "$work/shot.ppm" $((cx + cw / 2)) $((cy + ch / 2)))" == "$1" ]]
}
mapped() { x xwininfo -id "$wid" 2>/dev/null | grep -q 'Map State: IsViewable'; }
expect() {
  local what="$1" test="$2" colour="$3"
  if ! wait_until 100 size_satisfies "$test"; then
    echo "FAIL: $what: the form's last WM_SIZE was '$(last_size)'"; cat "$work/wm.err"; exit 1
  fi
  if [[ -n "$colour" ]] && ! wait_until 100 shows "$colour"; then
    echo "FAIL: $what: the form does not show its state's colour $colour"; exit 1
  fi
  note "$what: $(last_size)"
}
BLUE="0 0 255" GREEN="0 255 0"

wid="$(find_window '^State demo$' 20)"
[[ -n "$wid" ]] || { echo "FAIL: the form did not show"; cat "$work/err.txt"; exit 1; }
expect "shown" '(( sk == 0 && ss == 0 ))' "$BLUE"
read -r _ _ _ nx ny nw nh <<<"$(last_size)"

x wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
expect "maximised by the window manager" '(( sk == 2 && ss == 2 && sw > 700 && sh > 500 ))' "$GREEN"

x wmctrl -i -r "$wid" -b remove,maximized_vert,maximized_horz
expect "restored by the window manager" "(( sk == 0 && ss == 0 && sx == nx && sy == ny && sw == nw && sh == nh ))" "$BLUE"

x xdotool windowminimize "$wid"
expect "minimised by the window manager" '(( sk == 1 && ss == 1 ))' ""
wait_until 100 bash -c "! DISPLAY=$display xwininfo -id $wid 2>/dev/null | grep -q IsViewable" ||
  { echo "FAIL: the window did not go from the screen"; exit 1; }

x wmctrl -i -a "$wid"
wait_until 100 mapped || { echo "FAIL: the window manager did not show the window again"; exit 1; }
expect "shown again by the window manager" "(( sk == 0 && ss == 0 && sw == nw && sh == nh ))" "$BLUE"

# Maximised by the window manager, minimised and shown again: maximised still.
x wmctrl -i -r "$wid" -b add,maximized_vert,maximized_horz
expect "maximised again" '(( sk == 2 && ss == 2 ))' "$GREEN"
x xdotool windowminimize "$wid"
expect "minimised from maximised" '(( sk == 1 && ss == 1 ))' ""
x wmctrl -i -a "$wid"
wait_until 100 mapped || { echo "FAIL: the window manager did not show the window again"; exit 1; }
expect "shown again maximised" '(( sk == 2 && ss == 2 && sw > 700 ))' "$GREEN"
echo "PASS"
