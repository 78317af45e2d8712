#!/usr/bin/env bash
# End-to-end check of a toolbar's "Add or Remove Buttons" list and the child
# list of its controls as a user sees them, under a window manager, by
# keyboard alone: starts Xvfb and openbox and the dock demonstration form;
# a click on Alpha's right handle opens its option popup, Down and Return
# open the list (its toolbar's entry lit), Right opens the controls' list
# beside it. On pictures of the screen: the list shows its entry's text, its
# sub-menu arrow and the lit row's colour; the child list stands beside the
# entry, its rows one item height apart, each with a check; Space on the lit
# first row hides Alpha's first button and takes its check away, Space again
# brings both back. Escape closes the child list alone (the list stays, its
# entry lit), then the list, then the option popup.
#   toolbar_lists_xvfb.sh <demo-executable>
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
failed() { echo "FAIL: $*"; echo "--- output"; cat "$work/out.txt"; echo "--- errors"; cat "$work/err.txt"; exit 1; }

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ini="$work/layout.ini"
x env QT_QPA_PLATFORM=xcb "$demo" "$ini" --timeout-ms 90000 >"$work/out.txt" 2>"$work/err.txt" &
demo_pid=$!
e2e_track "$demo_pid"
wait_for_line "$work/out.txt" '^LAYOUT ' 150 >/dev/null || failed "the form did not tell its layout"
wid="$(find_window '^ToolBar dock demo$' 20)"
[[ -n "$wid" ]] || failed "no visible window named 'ToolBar dock demo'"

px() { python3 "$here/pixels.py" "$@"; }
shoot() { x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/err.txt" || failed "no picture of the screen"; }
last() { grep -E "^$1 " "$work/out.txt" | tail -n1; }
said() { [[ "$(last "$1")" == "$1 $2" ]]; }
# Alpha's right handle, from the last layout (fields 10 to 13 of its entry).
read -r -a a <<<"$(last LAYOUT | tr ' ' '\n' | grep '^Alpha,' | cut -d, -f2- | tr ',' ' ')"
hx="${a[10]}" hy="${a[11]}" hw="${a[12]}" hh="${a[13]}"
(( hw > 0 )) || failed "Alpha tells no right handle: $(last LAYOUT)"

x xdotool windowactivate --sync "$wid" 2>/dev/null
click_at $((hx + hw / 2)) $((hy + hh / 2)) || failed "the pointer did not reach Alpha's right handle"
wait_for_line "$work/out.txt" '^POPUP [0-9]' 100 >/dev/null || failed "a click on Alpha's right handle opened no popup"
# The pointer out of the way of the lists: a hover would light their rows.
x xdotool mousemove 5 5
x xdotool key --delay 150 Down Return
list_lit() { [[ "$(last LIST)" =~ ^LIST\ -?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+\ 0$ ]]; }
wait_until 100 list_lit || failed "Down and Return opened no list with its entry lit: $(last LIST)"
x xdotool key Right
child_lit() { [[ "$(last CHILDLIST)" =~ ^CHILDLIST\ -?[0-9]+\ -?[0-9]+\ [0-9]+\ [0-9]+\ [0-9]+\ 0$ ]]; }
wait_until 100 child_lit || failed "Right on the lit entry opened no child list with its first row lit: $(last CHILDLIST)"
read -r _ lx ly lw lh rh _ <<<"$(last LIST)"
read -r _ cx cy cw ch crh _ <<<"$(last CHILDLIST)"
note "list at $lx,$ly ${lw}x$lh, child list at $cx,$cy ${cw}x$ch, rows $rh and $crh high"

# The child list beside the entry (its right edge plus two), at the entry's
# top, its four rows one item height and a margin apart.
(( cx == lx + lw && cy == ly + 2 )) || failed "the child list is at $cx,$cy, not beside the entry at $((lx + lw)),$((ly + 2))"
(( rh == 24 && crh == 24 )) || failed "rows of $rh and $crh pixels at 96 PPI"
(( ch == 2 + 4 * (crh + 2) )) || failed "the child list is $ch high for four rows of $crh"

# The list: the lit entry's text and sub-menu arrow are drawn on the lit
# colour, which is not the panel's own.
row_top=$((ly + 2)) row_bottom=$((ly + 2 + rh))
list_drawn() {
  shoot
  read -r text arrow <<<"$(px count ink "$work/screen.ppm" $((lx + 30)) "$row_top" $((lx + lw - 16)) "$row_bottom" \
    $((lx + lw - 14)) "$row_top" $((lx + lw - 3)) "$row_bottom")"
  (( text >= 15 && arrow >= 3 ))
}
wait_within 15 list_drawn || failed "the list's entry shows ${text:-?} pixels of text and ${arrow:-?} of its arrow"
read -r lr lg lb <<<"$(px pixel "$work/screen.ppm" $((lx + lw - 20)) $((row_top + 3)))"
read -r fr fg fb <<<"$(px pixel "$work/screen.ppm" $((lx + lw / 2)) $((ly + lh - 2)))"
dist=$(( (lr - fr) * (lr - fr) + (lg - fg) * (lg - fg) + (lb - fb) * (lb - fb) ))
(( dist > 300 )) || failed "the lit entry ($lr,$lg,$lb) looks like the panel beneath it ($fr,$fg,$fb)"

# The child list: a check in the icon column of each row.
checks() {
  local i args=()
  for i in 0 1 2 3; do
    local t=$((cy + 2 + i * (crh + 2)))
    args+=($((cx + 6)) $((t + 5)) $((cx + 20)) $((t + crh - 5)))
  done
  px count ink "$work/screen.ppm" "${args[@]}"
}
all_checked() { shoot; read -r -a c <<<"$(checks)"; (( c[0] >= 4 && c[1] >= 4 && c[2] >= 4 && c[3] >= 4 )); }
wait_within 15 all_checked || failed "the child list's rows show checks of ${c[*]:-?} pixels"
note "checks drawn: ${c[*]}"
# The child list is really on the screen there: its window covers the form.
child_shown() { shoot; (( $(px count ink "$work/screen.ppm" "$cx" "$cy" $((cx + cw)) $((cy + ch))) >= 40 )); }
wait_within 15 child_shown || failed "nothing drawn where the child list stands"

# Space on the lit first row hides Alpha's first button: its check goes.
x xdotool key space
first_unchecked() { shoot; read -r -a c <<<"$(checks)"; (( c[0] <= 1 && c[1] >= 4 )); }
wait_within 15 first_unchecked || failed "Space left the first row's check (${c[*]:-?} pixels)"
child_lit || failed "the child list moved or lost its lit row after Space: $(last CHILDLIST)"
x xdotool key space
wait_within 15 all_checked || failed "Space again brought no check back (${c[*]:-?} pixels)"

# Escape closes the child list alone; the list keeps its entry lit.
x xdotool key Escape
wait_until 100 said CHILDLIST none || failed "Escape left the child list open"
wait_until 20 list_lit || failed "Escape in the child list took the list's lit entry: $(last LIST)"
x xdotool key Escape
wait_until 100 said LIST none || failed "Escape left the list open"
wait_until 20 said POPUP "none" && failed "the second Escape closed the option popup too"
x xdotool key Escape
wait_until 100 said POPUP none || failed "Escape left the option popup open"

x xdotool windowactivate --sync "$wid" 2>/dev/null
x xdotool key --clearmodifiers alt+F4
demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
wait_until 150 demo_ended || failed "the demo did not end when its window was closed"
wait "$demo_pid"; status=$?
e2e_untrack "$demo_pid"
[[ $status -eq 0 ]] || failed "the demo ended with $status"
echo "PASS: the list and its child list drawn beside it with their texts, arrow, lit rows and checks; Space toggled a control and its check; Escape closed one list at a time"
