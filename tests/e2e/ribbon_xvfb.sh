#!/usr/bin/env bash
# End-to-end check of a ribbon pager on a borderless form under a window
# manager: starts Xvfb and openbox, then the ribbon demonstration form;
# clicks two tabs and expects the demo to tell of each page becoming active
# and the screen to show the clicked tab drawn anew (its caption on it),
# drags the caption bar and expects the form to move by the drag, then
# double-clicks the caption bar and expects the form maximized, and again
# restored to its place.
#   ribbon_xvfb.sh <demo-executable>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo openbox import python3
e2e_begin
start_xvfb
start_window_manager

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 240000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

out="$work/out.txt"
last() { grep -E "^$1( |$)" "$out" 2>/dev/null | tail -n1; }
count() { grep -c -E "^$1( |$)" "$out" 2>/dev/null; }
bounds_satisfy() {
  local line
  line="$(grep -E '^(FORM|BOUNDS) ' "$out" 2>/dev/null | tail -n1)"
  [[ -n "$line" ]] || return 1
  read -r _ bx by bw bh <<<"$line"
  eval "$1"
}
has_line() { grep -q -E -- "$1" "$out" 2>/dev/null; }
# The demo tells a new place in lines one after another (bounds, tabs, the
# caption point last): its report is whole when the caption line follows the
# last bounds line, and only then is the caption point the new one.
report_whole() { grep -E '^(FORM|BOUNDS|CAPTION) ' "$out" 2>/dev/null | tail -n1 | grep -q '^CAPTION '; }
# The form's idea of its place is the window's on the screen (it has no
# frame), and its report of that place is whole.
# A test of bx by bw bh may follow.
settled() { bounds_satisfy "${1:-true}" && [[ "$(client_geometry "$wid")" == "$bx $by $bw $bh" ]] && report_whole; }
more_lines() { (( $(count "$1") > $2 )); }
fail() { echo "FAIL: $*"; echo "--- demo output"; cat "$out"; echo "--- demo errors"; tail -n 20 "$work/err.txt"; exit 1; }

# The sanitized demo on a loaded machine can take seconds to answer a click:
# waits for its answers are bounded by time, not by a count of polls (each
# poll takes longer under load, too).
answer=30
wait_within 60 bounds_satisfy 'true' || fail "the form did not show"
wid="$(find_window '^Ribbon demo$' 20)"
[[ -n "$wid" ]] || fail "no window of the form"
wait_within "$answer" settled || fail "the form says $(last BOUNDS) $(last FORM), the screen shows $(client_geometry "$wid")"
read -r _ fx fy fw fh <<<"$(grep -E '^(FORM|BOUNDS) ' "$out" | tail -n1)"

tab_point() { last "TAB $1" | awk '{print $3, $4}'; }
pixels() { python3 "$here/pixels.py" "$@"; }
grab() { x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err"; }
# Tab $1's rectangle on the last screenshot: its digest in `tab_hash`; true
# when its caption is drawn on it.
tab_drawn() {
  local x0 y0 w h
  read -r _ _ x0 y0 w h <<<"$(last "TABRECT $1")"
  [[ -n "${h:-}" ]] || return 1
  tab_hash="$(pixels hash "$work/screen.ppm" "$x0" "$y0" $((x0 + w)) $((y0 + h)))"
  (( $(pixels count ink "$work/screen.ppm" $((x0 + 2)) $((y0 + 2)) $((x0 + w - 2)) $((y0 + h - 2))) >= 15 ))
}
for t in 2 1; do
  grab || fail "no picture of the screen"
  tab_drawn "$t" || fail "tab $t shows no caption at $(last "TABRECT $t")"
  was="$tab_hash"
  read -r tx ty <<<"$(tab_point "$t")"
  click_at "$tx" "$ty" || fail "the pointer did not reach tab $t"
  wait_within "$answer" has_line "^ACTIVE $t " || fail "clicking tab $t at $tx,$ty made no page active"
  # Away from the tab, so that its look is the active one, not the hot one.
  x xdotool mousemove "$tx" $((ty + 80))
  redrawn() { grab && tab_drawn "$t" && [[ "$tab_hash" != "$was" ]]; }
  wait_within 15 redrawn || fail "tab $t looks as before after it became active"
  note "$(grep -E "^ACTIVE $t " "$out" | head -n1)"
done

# Caption drag: press, then move in steps once the press has reached the form.
read -r _ cx cy <<<"$(last CAPTION)"
presses=$(count PRESS)
x xdotool mousemove "$cx" "$cy"
wait_until 50 pointer_at "$cx" "$cy" || fail "the pointer did not reach the caption"
x xdotool mousedown 1
wait_within "$answer" more_lines PRESS "$presses" || fail "the caption press did not reach the pager"
for i in 1 2 3 4 5 6 7 8 9 10; do
  px=$((cx + 6 * i)); py=$((cy + 4 * i))
  x xdotool mousemove "$px" "$py"
  wait_until 20 pointer_at "$px" "$py"
done
x xdotool mouseup 1
# The move ends when the window manager has taken the button going up (it
# lets the pointer go then): only then is the form's place the last one.
wait_within "$answer" pointer_free || fail "the window manager kept the pointer after the caption drag"
wait_within "$answer" settled || fail "after the drag the form says $(last BOUNDS), the screen shows $(client_geometry "$wid")"
# The window manager takes over the move once the first motion reached the
# form, so the form follows most of the way: never past the pointer.
bounds_satisfy '(( bx >= fx + 30 && bx <= fx + 63 && by >= fy + 20 && by <= fy + 43 && bw == fw ))' ||
  fail "dragging the caption by 60,40 left the form at $(grep -E '^(FORM|BOUNDS) ' "$out" | tail -n1) (was $fx $fy $fw $fh)"
read -r _ fx fy fw fh <<<"$(grep -E '^(FORM|BOUNDS) ' "$out" | tail -n1)"
note "moved to $fx $fy"

# Double click on the caption: maximized, then restored to the same place.
# The two clicks go at a hand's pace (80 ms apart, as in the other checks),
# not in one burst: with no pause, a loaded machine lost the second click
# before it reached the program (the window manager's click-to-focus grab
# stands between; the toolkit's input log showed one press), in a third of
# runs; none in ten runs at 80 ms on the same load.
screen_w=$(x xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1]}')
double_click_caption() {
  read -r _ cx cy <<<"$(last CAPTION)"
  x xdotool mousemove "$cx" "$cy"
  wait_until 50 pointer_at "$cx" "$cy" || fail "the pointer did not reach the caption at $cx,$cy"
  x xdotool click --repeat 2 --delay 80 1
  note "double click at $cx,$cy"
}
double_click_caption
wait_within "$answer" has_line '^STATE maximized' || fail "a double click on the caption did not maximize the form"
wait_within "$answer" settled "(( bw >= $screen_w - 20 ))" ||
  fail "the maximized form is not screen wide: it says $(last BOUNDS), the screen shows $(client_geometry "$wid")"
double_click_caption
wait_within "$answer" has_line '^STATE normal' || fail "a second double click did not restore the form"
wait_within "$answer" settled "(( bw == fw && bh == fh && bx == fx && by == fy ))" ||
  fail "the restored form is at $(last BOUNDS) (the screen shows $(client_geometry "$wid")), was $fx $fy $fw $fh"
echo "PASS"
