#!/usr/bin/env bash
# End-to-end check of a toolbar working as an MDI frame's menu bar, in a real
# X11 window under a window manager, on what the screen shows:
# - each menu button leaves room round its caption (no caption touches or
#   passes its button's edges);
# - the bar from the keyboard: Alt alone makes the first button hot; while
#   it tracks, a letter or Alt with a letter opens that button's menu; a
#   second Alt or F10 ends the tracking (the button looks as before and a
#   Down then opens nothing); F10 alone starts it too; Alt or F10 inside a
#   menu opened by Alt+F closes it and ends the tracking;
# - a click on File's button before any key opens its menu without
#   underlines; Alt+F opens it with its accelerators underlined (the only
#   change in its Open item); both show Open's shortcut in a column of its
#   own, well apart from its caption;
# - Alt+F opens File's menu, Right moves to Edit's menu, Down and Return run
#   Edit's second item (each key once the demo told that the previous one
#   took effect);
# - a double click on the MDI child's caption maximises it and the child's
#   minimise, restore and close buttons show at the bar's far end (told by
#   the bar's painting and seen in the screen's pixels); a click on the bar's
#   restore button restores the child and the buttons go;
# - with the bar docked on the left or right side of the form, Alt+F opens
#   File's menu beside the bar at its button's top.
#   menubar_xvfb.sh <demo-executable>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo openbox xprop import python3
e2e_begin
start_xvfb
start_window_manager
run=""
failed() { echo "FAIL: $*"; echo "--- output"; cat "$work/out$run.txt"; echo "--- errors"; cat "$work/err$run.txt"; exit 1; }

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

# Starts the demo with its bar on side $1 and waits until its window has the
# keyboard; sets demo_pid, wid, cx and cy (the child's caption).
start_demo() {
  run="-$1"
  x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 240000 --side "$1" >"$work/out$run.txt" 2>"$work/err$run.txt" &
  demo_pid=$!
  e2e_track "$demo_pid"
  local ready
  ready="$(wait_for_line "$work/out$run.txt" '^READY ' 150)" || failed "the form did not show"
  wid="$(find_window '^MenuBar demo$' 20)"
  [[ -n "$wid" ]] || failed "no visible window named 'MenuBar demo'"
  read -r _ cx cy <<<"$ready"
  x xdotool windowactivate --sync "$wid" 2>/dev/null
  window_focused_now() { window_focused "$wid"; }
  wait_until 50 window_focused_now || failed "the form did not take the keyboard focus"
}
end_demo() {
  x xdotool key --clearmodifiers alt+F4
  demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
  wait_until 150 demo_ended || failed "the demo did not end when its window was closed"
  local status
  wait "$demo_pid"; status=$?; e2e_untrack "$demo_pid"
  [[ $status -eq 0 ]] || failed "the demo ended with $status"
}

said() { grep -q -E -- "$1" "$work/out$run.txt"; }
# How many lines matched $1 so far; said_more $1 $2: more than $2 by now.
said_count() { grep -c -E -- "$1" "$work/out$run.txt"; }
said_more() { (( $(said_count "$1") > $2 )); }
# The screen rectangle "x0 y0 x1 y1" of the menu button captioned $1.
button() { grep -m1 -E "^BUTTON $1 " "$work/out$run.txt" | cut -d' ' -f3-; }
shot() { x timeout 20 import -window root -depth 8 "ppm:$work/$1.ppm" 2>>"$work/err$run.txt" || failed "no picture of the screen"; }
pixels() { python3 "$here/pixels.py" "$@"; }

# --- the bar on top ---
start_demo top
read -r fx0 fy0 fx1 fy1 <<<"$(button File)"
read -r ex0 ey0 ex1 ey1 <<<"$(button Edit)"
[[ -n "$fx0" && -n "$ex0" && -n "$(button Window)" ]] || failed "the demo told no menu buttons"

# Room round each caption: its ink keeps off the button's two ends (the
# bar's ground colour taken along the whole bar and the empty bar after it).
shot idle
wx1="$(button Window | cut -d' ' -f3)"
for caption in File Edit Window; do
  read -r bx0 by0 bx1 by1 <<<"$(button "$caption")"
  read -r first last <<<"$(pixels inkcols "$work/idle.ppm" "$bx0" "$by0" "$bx1" "$by1" "$fx0" $((wx1 + 200)))"
  (( first >= 0 )) || failed "no caption drawn on $caption's button"
  (( first >= bx0 + 3 && last <= bx1 - 4 )) ||
    failed "$caption's caption runs to its button's edges (ink $first..$last in $bx0..$bx1)"
done
file_idle="$(pixels hash "$work/idle.ppm" "$fx0" "$fy0" "$fx1" "$fy1")"
file_looks_idle() { shot now; [[ "$(pixels hash "$work/now.ppm" "$fx0" "$fy0" "$fx1" "$fy1")" == "$file_idle" ]]; }
# The last menu window the demo told of shows something drawn there (its
# items' text), where the idle screen showed otherwise; sets mx0 my0 mx1 my1.
menu_drawn() {
  read -r _ mx0 my0 mx1 my1 <<<"$(grep -E '^MENU ' "$work/out$run.txt" | tail -n1)"
  [[ -n "${my1:-}" ]] || return 1
  shot open
  local changed ink
  read -r changed ink <<<"$(pixels drawn "$work/idle.ppm" "$work/open.ppm" "$mx0" "$my0" "$mx1" "$my1")"
  (( changed * 4 >= (mx1 - mx0) * (my1 - my0) && ink >= 20 ))
}

# The rectangle "x0 y0 x1 y1" of the last item captioned $1 that the demo told.
item() { grep -E "^ITEM $1 " "$work/out$run.txt" | tail -n1 | cut -d' ' -f3-; }
# Opens File's menu with $1 (click or keys), takes the picture $2 of it and
# closes it again; checks Open's shortcut column and sets ox0 oy0 ox1 oy1
# (Open's row).
file_menu_shot() {
  local opened closed items runs
  opened="$(said_count '^OPEN File$')" closed="$(said_count '^CLOSED$')" items="$(said_count '^ITEM Open ')"
  if [[ "$1" == click ]]; then
    click_at $(((fx0 + fx1) / 2)) $(((fy0 + fy1) / 2)) || failed "the pointer did not reach File's button"
  else
    x xdotool key alt+f
  fi
  wait_until 50 said_more '^OPEN File$' "$opened" || failed "the $1 did not open File's menu"
  wait_until 50 said_more '^ITEM Open ' "$items" || failed "the demo told no rectangle of Open after the $1"
  wait_until 50 menu_drawn || failed "no menu drawn after the $1"
  read -r ox0 oy0 ox1 oy1 <<<"$(item Open)"
  shot "$2"
  # The caption's run first, the shortcut's next (the menu's edge may follow).
  read -r -a runs <<<"$(pixels runs "$work/$2.ppm" $((ox0 + 26)) "$oy0" $((ox1 - 2)) "$oy1" 6)"
  (( ${#runs[@]} >= 4 )) || failed "no caption and shortcut drawn in Open's row after the $1 (runs: ${runs[*]})"
  (( runs[2] - runs[1] > 16 )) || failed "Open's shortcut follows its caption straight on after the $1 (runs: ${runs[*]})"
  x xdotool key Escape
  wait_until 50 said_more '^CLOSED$' "$closed" || failed "Escape did not close File's menu opened by the $1"
}
# File's menu opened by a click before the keyboard was used in the window
# shows no underline; opened by Alt+F just after, it underlines its
# accelerators as the form's own menus do: Open's row differs by the line
# under its O alone (the rows are matched within 3 pixels: the window
# manager may still be settling the form between the two).
file_menu_shot click file_by_mouse
read -r mox0 moy0 mox1 moy1 <<<"$ox0 $oy0 $ox1 $oy1"
x xdotool mousemove 5 5
wait_until 50 pointer_at 5 5 || failed "the pointer did not leave the bar"
file_menu_shot keys file_by_keys
# The second Escape ends the tracking Alt+F started.
x xdotool key Escape
tracking_settled() { (( $(said_count '^TRACKING on$') == $(said_count '^TRACKING off$') )); }
wait_until 50 tracking_settled || failed "Escape did not end the tracking Alt+F started"
(( ox1 - ox0 == mox1 - mox0 && oy1 - oy0 == moy1 - moy0 )) ||
  failed "File's Open item changed its size ($ox0,$oy0-$ox1,$oy1 against $mox0,$moy0-$mox1,$moy1)"
read -r n dx0 dy0 dx1 dy1 <<<"$(pixels diffat "$work/file_by_mouse.ppm" "$mox0" "$moy0" "$work/file_by_keys.ppm" "$ox0" "$oy0" \
                                 $((ox1 - ox0)) $((oy1 - oy0)) 3)"
(( n >= 3 && dy1 - dy0 <= 1 && dx1 - dx0 >= 2 )) ||
  failed "Open's accelerator is not underlined in File's menu opened from the keyboard ($n pixels differ, $dx0,$dy0-$dx1,$dy1)"
wait_until 50 file_looks_idle || failed "File's button did not look as before once its menus closed"
note "File by a click and by Alt+F: underlined from the keys only, Open's shortcut in its column"

# Alt alone: tracking on File, drawn hot.
tracking_on="$(said_count '^TRACKING on$')" tracking_off="$(said_count '^TRACKING off$')"
# Key $1 starts tracking with File hot; with $2 "look", File's button is
# seen drawn hot.
alt_tracks() {
  local key="$1"
  x xdotool key "$key"
  wait_until 50 said_more '^TRACKING on$' "$tracking_on" || failed "$key did not start tracking the keyboard"
  tracking_on=$((tracking_on + 1))
  wait_until 50 said '^HOT File$' || failed "$key did not make File hot"
  [[ "${2:-}" == look ]] || return 0
  shot hot
  [[ "$(pixels hash "$work/hot.ppm" "$fx0" "$fy0" "$fx1" "$fy1")" != "$file_idle" ]] ||
    failed "File's button did not look hot after $key"
}
# Key $1 ended the tracking; with $2 "look", File's button is seen as before.
tracking_ends() {
  wait_until 50 said_more '^TRACKING off$' "$tracking_off" || failed "$1 did not end the tracking"
  tracking_off=$((tracking_off + 1))
  [[ "${2:-}" == look ]] || return 0
  wait_until 50 file_looks_idle || failed "File's button still looked hot after $1 ended the tracking"
}
# While tracking: key $1 opens Edit's menu below its button; Escape closes
# it (tracking goes on), a second Escape ends the tracking.
opens_edit() {
  local opened
  opened="$(said_count '^OPEN Edit$')"
  x xdotool key "$1"
  wait_until 50 said_more '^OPEN Edit$' "$opened" || failed "$1 while tracking did not open Edit's menu"
  wait_until 50 menu_drawn || failed "no menu drawn after $1"
  (( mx0 >= ex0 - 3 && mx0 <= ex0 + 3 && my0 >= ey1 - 3 && my0 <= ey1 + 3 )) ||
    failed "Edit's menu at $mx0,$my0 is not below its button ($ex0,$ey0-$ex1,$ey1)"
  local closed
  closed="$(said_count '^CLOSED$')"
  x xdotool key Escape
  wait_until 50 said_more '^CLOSED$' "$closed" || failed "Escape did not close Edit's menu"
  x xdotool key Escape
  tracking_ends "Escape"
}
alt_tracks alt look
opens_edit e
note "Alt, then e: Edit open"
alt_tracks alt
opens_edit alt+e
note "Alt, then Alt+e: Edit open"
# A second Alt ends the tracking: a Down after it opens nothing, and the
# next Alt starts tracking afresh.
alt_tracks alt
opened="$(said_count '^OPEN ')"
x xdotool key alt
tracking_ends "a second Alt" look
x xdotool key Down
alt_tracks alt
(( $(said_count '^OPEN ') == opened )) || failed "Down after the tracking ended opened a menu"
# F10 ends it too, and starts it.
x xdotool key F10
tracking_ends "F10" look
alt_tracks F10 look
x xdotool key F10
tracking_ends "a second F10"
(( $(said_count '^OPEN ') == opened )) || failed "a menu opened while Alt and F10 came and went"
note "Alt and F10 start and end the tracking"
# Alt or F10 pressed inside the menu Alt+F opened closes the menu and ends
# the tracking (the menu does not stay up), and the next Alt starts afresh.
for key in alt F10; do
  opened="$(said_count '^OPEN File$')" closed="$(said_count '^CLOSED$')"
  x xdotool key alt+f
  wait_until 50 said_more '^OPEN File$' "$opened" || failed "Alt+F did not open File's menu"
  wait_until 50 said_more '^TRACKING on$' "$tracking_on" || failed "Alt+F did not start tracking the keyboard"
  tracking_on=$((tracking_on + 1))
  wait_until 50 menu_drawn || failed "no menu drawn for File after Alt+F"
  x xdotool key "$key"
  wait_until 50 said_more '^CLOSED$' "$closed" || failed "$key inside File's menu did not close it"
  tracking_ends "$key inside File's menu" look
done
alt_tracks alt
x xdotool key Escape
tracking_ends "Escape"
note "Alt and F10 inside an open menu close it and end the tracking"

# The bar's menus from the keyboard.
# Each key once the menu is where the previous one left it.
x xdotool key alt+f
wait_until 50 said '^OPEN File$' || failed "Alt+F did not open File's menu from the toolbar"
wait_until 50 said '^SELECTED New$' || failed "File's menu did not open with its first item selected"
note "File open"
x xdotool key Right
wait_until 50 said '^OPEN Edit$' || failed "Right did not move to Edit's menu"
wait_until 50 said '^SELECTED Cut$' || failed "Edit's menu did not open with its first item selected"
note "Edit open"
x xdotool key Down
wait_until 50 said '^SELECTED Copy$' || failed "Down did not move to Copy"
x xdotool key Return
wait_until 50 said '^CHOSEN Copy$' || failed "Return in Edit's menu did not run Copy"
note "Copy chosen"

# Maximised by a double click on its caption: its buttons show on the bar.
x xdotool mousemove "$cx" "$cy"
wait_until 50 pointer_at "$cx" "$cy" || failed "the pointer did not reach the child's caption"
x xdotool click --repeat 2 --delay 80 1
shown="$(wait_for_line "$work/out$run.txt" '^MDIBUTTONS shown ' 100)" || failed "maximising the child showed no buttons on the bar"
read -r _ _ x0 y0 x1 y1 <<<"$shown"
note "buttons at $x0,$y0-$x1,$y1"
# The close glyph is drawn there: ink in the button's middle.
shot screen
ink="$(pixels count ink "$work/screen.ppm" $((x0 + 3)) $((y0 + 3)) $((x1 - 3)) $((y1 - 3)))"
(( ink >= 6 )) || failed "no close glyph at $x0,$y0-$x1,$y1 ($ink pixels of ink)"

# The bar's restore button (left of close) gives the child its place back.
rx=$((x0 - 1 - (x1 - x0) / 2)) ry=$(((y0 + y1) / 2))
click_at "$rx" "$ry" || failed "the pointer did not reach the restore button"
wait_until 100 said '^MDIBUTTONS hidden' || failed "the restore button did not restore the child"
end_demo

# --- the bar on the left or right side: menus open beside it ---
for side in left right; do
  start_demo "$side"
  read -r fx0 fy0 fx1 fy1 <<<"$(button File)"
  [[ -n "$fx0" ]] || failed "the demo told no File button"
  (( fy1 - fy0 > fx1 - fx0 )) || failed "File's button on the $side bar is not upright ($fx0,$fy0-$fx1,$fy1)"
  shot idle
  x xdotool key alt+f
  wait_until 50 said '^OPEN File$' || failed "Alt+F did not open File's menu from the $side bar"
  wait_until 50 menu_drawn || failed "no menu drawn for File on the $side bar"
  if [[ "$side" == left ]]; then (( mx0 >= fx1 - 3 && mx0 <= fx1 + 3 )); else (( mx1 <= fx0 + 5 && mx1 >= fx0 - 3 )); fi ||
    failed "File's menu ($mx0,$my0-$mx1,$my1) is not beside the $side bar's button ($fx0,$fy0-$fx1,$fy1)"
  (( my0 >= fy0 - 3 && my0 <= fy0 + 4 )) || failed "File's menu ($mx0,$my0) does not start at its button's top ($fy0)"
  x xdotool key Escape
  wait_until 50 said '^CLOSED$' || failed "Escape did not close File's menu on the $side bar"
  x xdotool key Escape
  note "the $side bar opens its menus beside it"
  end_demo
done
echo "PASS: captions keep their room; Alt, F10, letters and Alt+letters drove the bar's tracking; Alt+F, Right and Return drove its menus; the maximised child's buttons showed on the bar and restored it; bars on the left and right open their menus beside them"
