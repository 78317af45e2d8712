#!/usr/bin/env bash
# End-to-end check of switching a ribbon form between its ribbon and a dock
# panel under a window manager: starts Xvfb and openbox, then the switch
# demonstration form, which shows its ribbon first; clicks the demo's "Dock
# panels" button, then "Ribbon", then "Dock panels" again. After each click
# it expects the demo to tell of the new look with the same toolbars in the
# same order and places, takes a screenshot of the screen into the build
# folder and checks the look's own colour at the point the demo names (the
# ribbon's green caption, the dock panel's red), that the other look's
# colour is gone from the other look's point, and that the look draws its
# toolbar (the ribbon page's group, the dock panel's first toolbar) where the
# demo says it is. Back on the ribbon, the form's right edge sizes it
# (sizeable, without a caption, it has no frame of the window manager): its
# bar then reaches beside the old edge. A double click on its caption
# maximises the form: the form covers the screen to its corners (its green
# caption at the top-left, no band of the bare screen at the top or left)
# and draws its group; a second double click puts it back where it was.
#   ribbon_switch_xvfb.sh <demo-executable> <folder for the screenshots>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
shots="$(realpath -m "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo openbox import python3 realpath
e2e_begin
start_xvfb
start_window_manager
mkdir -p "$shots"
rm -f "$shots"/look-*.png

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 120000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

out="$work/out.txt"
last() { grep -E "^$1( |$)" "$out" 2>/dev/null | tail -n1; }
count() { local n; n="$(grep -c -E "^$1( |$)" "$out" 2>/dev/null)"; echo "${n:-0}"; }
more_lines() { (( $(count "$1") > $2 )); }
fail() { echo "FAIL: $*"; echo "--- demo output"; cat "$out"; echo "--- demo errors"; tail -n 20 "$work/err.txt"; exit 1; }

# "R G B" of screen point $2,$3 in picture $1 (an 8-bit PPM).
pixel() {
  python3 - "$@" <<'PY'
import sys
path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, "rb").read()
fields, i = [], 0
while len(fields) < 4:
    while data[i:i + 1].isspace():
        i += 1
    j = i
    while not data[j:j + 1].isspace():
        j += 1
    fields.append(data[i:j])
    i = j
w, h = int(fields[1]), int(fields[2])
if not (0 <= x < w and 0 <= y < h):
    sys.exit(1)
k = i + 1 + (y * w + x) * 3
print(data[k], data[k + 1], data[k + 2])
PY
}
# The screen as it shows now, into $1 (PPM); bounded, as import waits for a
# click when it cannot grab.
grab() { x timeout 20 import -window root -depth 8 "ppm:$1" 2>>"$work/import.err"; }
is_green() { read -r r g b <<<"$1"; (( g >= 150 && r <= 80 && b <= 80 )); }
is_red() { read -r r g b <<<"$1"; (( r >= 150 && g <= 80 && b <= 80 )); }
# True when the screen shows colour $1 (green or red) at the last SAMPLE of
# look $2; keeps the picture in $work/screen.ppm.
shows() {
  local line sx sy px
  line="$(last "SAMPLE $2")"
  [[ -n "$line" ]] || return 1
  read -r _ _ sx sy <<<"$line"
  grab "$work/screen.ppm" || return 1
  px="$(pixel "$work/screen.ppm" "$sx" "$sy")" || return 1
  "is_$1" "$px"
}

# The toolbar look $1 shows is drawn: ink (buttons, captions, borders) in
# its rectangle, inset by 2, on the last screenshot.
group_drawn() {
  local line gx gy gw gh n
  line="$(last "GROUP $1")"
  [[ -n "$line" ]] || return 1
  read -r _ _ gx gy gw gh <<<"$line"
  n="$(python3 "$here/pixels.py" count ink "$work/screen.ppm" $((gx + 2)) $((gy + 2)) $((gx + gw - 2)) $((gy + gh - 2)))" ||
    return 1
  (( n >= 40 ))
}
looks_told() { more_lines LOOK "$1"; }
wait_until 150 looks_told 0 || fail "the demo did not show its first look"
[[ "$(last LOOK)" == "LOOK ribbon" ]] || fail "the demo did not start with the ribbon: $(last LOOK)"
toolbars="$(last TOOLBARS)"
[[ "$toolbars" == "TOOLBARS DockBar1@Dock DockBar2@Dock DockBar3@Dock | PageBar1@page1 PageBar2@page2" ]] ||
  fail "unexpected toolbars at the start: $toolbars"
wait_until 150 shows green ribbon || fail "the ribbon's caption does not show green"
shows_ribbon_group() { shows green ribbon && group_drawn ribbon; }
wait_within 20 shows_ribbon_group || fail "the ribbon page does not draw its group at $(last "GROUP ribbon")"
cp "$work/screen.ppm" "$work/ribbon.ppm"
x timeout 20 import -window root "$shots/look-1-ribbon.png" 2>>"$work/import.err" || fail "no screenshot of the ribbon look"
note "ribbon shown"

step=1
for target in dock ribbon dock; do
  step=$((step + 1))
  other=ribbon; [[ "$target" == ribbon ]] && other=dock
  colour=red; [[ "$target" == ribbon ]] && colour=green
  looks=$(count LOOK)
  read -r _ _ bx by <<<"$(last "BUTTON $target")"
  [[ -n "${bx:-}" ]] || fail "no point for the $target button"
  click_at "$bx" "$by" || fail "the pointer did not reach the $target button at $bx,$by"
  wait_until 100 looks_told "$looks" || fail "clicking the $target button at $bx,$by switched nothing"
  [[ "$(last LOOK)" == "LOOK $target" ]] || fail "after the $target button the demo tells $(last LOOK)"
  [[ "$(last TOOLBARS)" == "$toolbars" ]] || fail "toolbars changed after switching to $target: $(last TOOLBARS)"
  wait_until 150 shows "$colour" "$target" || fail "the $target look does not show $colour at $(last "SAMPLE $target")"
  shows_group() { shows "$colour" "$target" && group_drawn "$target"; }
  wait_within 20 shows_group || fail "the $target look does not draw its toolbar at $(last "GROUP $target")"
  # The other look's point no longer shows the other look's colour.
  read -r _ _ ox oy <<<"$(last "SAMPLE $other")"
  px="$(pixel "$work/screen.ppm" "$ox" "$oy")" || fail "no pixel at $ox,$oy"
  if [[ "$other" == ribbon ]] && is_green "$px"; then fail "the ribbon still shows beside the dock panel ($px)"; fi
  if [[ "$other" == dock ]] && is_red "$px"; then fail "the dock panel still shows beside the ribbon ($px)"; fi
  x timeout 20 import -window root "$shots/look-$step-$target.png" 2>>"$work/import.err" ||
    fail "no screenshot of the $target look"
  note "$target shown ($shots/look-$step-$target.png)"
done

# Back to the ribbon, then maximised by a double click on its caption.
read -r _ _ bx by <<<"$(last "BUTTON ribbon")"
looks=$(count LOOK)
click_at "$bx" "$by" || fail "the pointer did not reach the ribbon button at $bx,$by"
wait_until 100 looks_told "$looks" || fail "the ribbon button switched nothing the second time"
wait_until 150 shows green ribbon || fail "the ribbon's caption does not show green again"
# Switched back, the form is sizeable without a caption, so the window
# manager frames it nowhere: its own right edge sizes it. Dragged 50 pixels
# out (the screen is 800 wide), it is that much wider, and its bar of
# buttons reaches over what was the bare screen beside it.
read -r _ fx0 fy0 fw0 fh0 <<<"$(last BOUNDS)"
read -r _ _ ex ey <<<"$(last "EDGE ribbon")"
[[ -n "${ey:-}" ]] || fail "the demo told no point on the form's edge"
read -r _ _ _ bary <<<"$(last "BUTTON ribbon")"
wid="$(find_window '^Ribbon switch demo$' 20)"
[[ -n "$wid" ]] || fail "no visible window named 'Ribbon switch demo'"
wait_until 50 window_steady "$wid" || fail "the form does not stand still before its edge is dragged"
inside=$((fx0 + fw0 - 20)) beside=$((fx0 + fw0 + 20))
bar_colour="$(pixel "$work/screen.ppm" "$inside" "$bary")" || fail "no pixel at $inside,$bary"
px="$(pixel "$work/screen.ppm" "$beside" "$bary")" || fail "no pixel at $beside,$bary"
[[ "$px" != "$bar_colour" ]] || fail "beside the form the screen shows its bar's colour before it is widened ($px)"
why="$(wm_drag "$ex" "$ey" $((ex + 50)) "$ey" "$wid" "$out" '^SIZE BEGUN$')" ||
  fail "the form's right edge at $ex,$ey does not size it: $why"
widened() { local l w; read -r _ l _ w _ <<<"$(last BOUNDS)"; (( l == fx0 && w >= fw0 + 47 && w <= fw0 + 53 )); }
wait_until 100 widened || fail "dragging the right edge 50 pixels out left the form at $(last BOUNDS), was $fx0 $fy0 $fw0 $fh0"
bar_beside() { local p; grab "$work/screen.ppm" || return 1; p="$(pixel "$work/screen.ppm" "$beside" "$bary")" || return 1; [[ "$p" == "$bar_colour" ]]; }
wait_within 20 bar_beside || fail "the widened form's bar does not reach $beside,$bary ($bar_colour)"
x timeout 20 import -window root "$shots/look-widened.png" 2>>"$work/import.err" || fail "no screenshot of the widened form"
note "widened by its right edge"
normal="$(last BOUNDS)"
read -r _ _ sx sy <<<"$(last "SAMPLE ribbon")"
x xdotool mousemove "$sx" "$sy"
wait_until 50 pointer_at "$sx" "$sy" || fail "the pointer did not reach the ribbon's caption"
x xdotool click --repeat 2 --delay 80 1
read -r screen_w screen_h <<<"$(x xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[1], d[2]}')"
maximized() { [[ "$(last BOUNDS)" == "BOUNDS 0 0 $screen_w $screen_h" ]]; }
wait_until 100 maximized || fail "a double click on the caption did not maximise the form: $(last BOUNDS)"
# The form's own pixels reach the screen's edges: the caption's green in the
# top-left corner, and no black of the bare screen in the top rows or the
# left columns (a frame reckoned in for the window manager left 27 and 4).
covers_the_screen() {
  local n
  grab "$work/screen.ppm" || return 1
  n="$(python3 "$here/pixels.py" near 0,192,0 "$work/screen.ppm" 4 2 100 20)" || return 1
  (( n >= 1500 )) || return 1
  n="$(python3 "$here/pixels.py" near 0,0,0 "$work/screen.ppm" 0 0 100 20)" || return 1
  (( n == 0 )) || return 1
  n="$(python3 "$here/pixels.py" near 0,0,0 "$work/screen.ppm" 0 0 4 "$screen_h")" || return 1
  (( n == 0 ))
}
wait_within 20 covers_the_screen || fail "the maximised form does not cover the screen's top-left (see $shots/look-maximized.png)"
wait_within 20 group_drawn ribbon || fail "the maximised ribbon does not draw its group at $(last "GROUP ribbon")"
x timeout 20 import -window root "$shots/look-maximized.png" 2>>"$work/import.err" || fail "no screenshot of the maximised form"
note "maximised over the whole screen"
read -r _ _ sx sy <<<"$(last "SAMPLE ribbon")"
x xdotool mousemove "$sx" "$sy"
wait_until 50 pointer_at "$sx" "$sy" || fail "the pointer did not reach the maximised caption"
x xdotool click --repeat 2 --delay 80 1
restored() { [[ "$(last BOUNDS)" == "$normal" ]]; }
wait_until 100 restored || fail "a second double click left the form at $(last BOUNDS), was $normal"
echo "PASS"
