#!/usr/bin/env bash
# End-to-end check of toolbar docking under a window manager: starts Xvfb and
# openbox, then the dock demonstration form (a dock panel with four toolbars
# in two rows, in the order they were made, from the panel's left edge; the
# toolkit warns of no window it was asked to activate). On a picture of the screen the right handles are the
# styler's colours (not grey to black), with an option arrow where a click
# opens something and none on Delta, which offers nothing; a click on
# Alpha's handle opens its option popup, drawn with its text and its frame.
# With xdotool it drags a toolbar by its grip from the first row into the
# second, tears it off below the panel, moves its floating window by the
# caption and docks it again by dragging the caption back onto a row, then
# tears it off again and another one too and leaves them floating, closes
# the form (the window manager's Alt+F4), starts it again and expects the
# same layout from the INI file it saved (rows and places of the docked
# toolbars, the floating ones floating at their places on the screen: the
# one that was docked in between too). Last, at 144 PPI (the toolkit's scale
# 1.5), Alpha's option popup shows whole: its window has all its rows and its
# bottom frame is as strong as its top one.
#   toolbar_dock_xvfb.sh <demo-executable>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo openbox xprop
e2e_begin
start_xvfb
start_window_manager
failed() { echo "FAIL: $*"; echo "--- output"; cat "$work/out.txt"; echo "--- errors"; cat "$work/err.txt"; exit 1; }

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
ini="$work/layout.ini"
start_demo() {
  : >"$work/out.txt"
  x env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="${scale:-1}" "$demo" "$ini" --timeout-ms 90000 >"$work/out.txt" 2>"$work/err.txt" &
  demo_pid=$!
  e2e_track "$demo_pid"
  wait_for_line "$work/out.txt" '^LAYOUT ' 150 >/dev/null || failed "the form did not tell its layout"
  wid="$(find_window '^ToolBar dock demo$' 20)"
  [[ -n "$wid" ]] || failed "no visible window named 'ToolBar dock demo'"
}
stop_demo() {
  x xdotool windowactivate --sync "$wid" 2>/dev/null
  x xdotool key --clearmodifiers alt+F4
  demo_ended() { ! kill -0 "$demo_pid" 2>/dev/null; }
  wait_until 150 demo_ended || failed "the demo did not end when its window was closed"
  wait "$demo_pid"; local status=$?
  e2e_untrack "$demo_pid"
  [[ $status -eq 0 ]] || failed "the demo ended with $status"
  grep -q '^SAVED' "$work/out.txt" || failed "the demo did not save its layout"
  # A floating window that cannot be activated is never asked to be.
  ! grep -q 'requestActivate' "$work/err.txt" || failed "the toolkit warned about activating windows"
}

last_layout() { grep '^LAYOUT ' "$work/out.txt" | tail -n1; }
said_last_popup_none() { [[ "$(grep '^POPUP ' "$work/out.txt" | tail -n1)" == "POPUP none" ]]; }
last_panel() { grep '^PANEL ' "$work/out.txt" | tail -n1; }
# The fields of toolbar $1 in the last layout: state row x y w h gx gy.
bar() { last_layout | tr ' ' '\n' | grep "^$1," | cut -d, -f2- | tr ',' ' '; }
bar_is() {  # name state [row]
  local f
  read -r -a f <<<"$(bar "$1")"
  [[ "${f[0]:-}" == "$2" ]] || return 1
  [[ -z "${3:-}" || "${f[1]}" == "$3" ]]
}
dragging() { [[ "$(grep -E '^(DRAGGING|DROPPED)' "$work/out.txt" | tail -n1)" == "DRAGGING $1" ]]; }
dropped() { [[ "$(grep -E '^(DRAGGING|DROPPED)' "$work/out.txt" | tail -n1)" == "DROPPED" ]]; }
# Drags toolbar $1 from its grab point to $2,$3 in steps, each step once the
# pointer is there; the drag must have begun before the pointer moves.
drag_bar() {
  local f fx fy i tx ty
  read -r -a f <<<"$(bar "$1")"
  fx="${f[6]}" fy="${f[7]}"
  x xdotool mousemove "$fx" "$fy"
  wait_until 50 pointer_at "$fx" "$fy" || failed "the pointer did not reach $1's grip"
  x xdotool mousedown 1
  wait_until 50 dragging "$1" || { x xdotool mouseup 1; failed "pressing $1 at $fx,$fy began no drag"; }
  for i in 1 2 3 4 5 6; do
    tx=$((fx + ($2 - fx) * i / 6)) ty=$((fy + ($3 - fy) * i / 6))
    x xdotool mousemove "$tx" "$ty"
    wait_until 50 pointer_at "$tx" "$ty" || failed "the pointer did not reach $tx,$ty"
  done
  x xdotool mouseup 1
  wait_until 50 dropped || failed "the drag of $1 did not end"
}

rm -f "$ini"
start_demo
read -r -a a <<<"$(bar Alpha)"; read -r -a b <<<"$(bar Beta)"
read -r -a g <<<"$(bar Gamma)"; read -r -a d <<<"$(bar Delta)"
[[ "${a[1]} ${b[1]} ${g[1]} ${d[1]}" == "0 0 1 1" ]] || failed "the toolbars do not start in two rows: $(last_layout)"
# In the order they were made, each row from the panel's left edge.
read -r _ panel_x _ <<<"$(last_panel)"
(( a[2] < b[2] && g[2] < d[2] )) || failed "the toolbars do not start in the order they were made: $(last_layout)"
(( a[2] - panel_x <= 4 && g[2] - panel_x <= 4 )) ||
  failed "the rows do not start at the panel's left edge ($panel_x): $(last_layout)"
note "start: $(last_layout)"

px() { python3 "$here/pixels.py" "$@"; }
shoot() { x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/err.txt" || failed "no picture of the screen"; }
# The right handle of toolbar $1 (fields 10 to 13 of its layout): its fill
# near the top and near the bottom, and the ink of its option arrow (short
# of the rounded corners, which show the panel's own pixels).
handle() {
  local f
  read -r -a f <<<"$(bar "$1")"
  hx=${f[10]} hy=${f[11]} hw=${f[12]} hh=${f[13]}
  (( hw > 0 && hh > 0 )) || failed "$1 reports no right handle: $(last_layout)"
}
# Once the handle is painted (not the form's plain background).
handle Alpha
painted() {
  shoot
  read -r r0 g0 b0 <<<"$(px pixel "$work/screen.ppm" $((hx + 4)) $((hy + 2)))"
  read -r r1 g1 b1 <<<"$(px pixel "$work/screen.ppm" $((hx + 4)) $((hy + hh - 3)))"
  [[ "$r0 $g0 $b0" != "$r1 $g1 $b1" ]]
}
wait_until 50 painted || failed "Alpha's handle is one colour ($r0,$g0,$b0): no gradient drawn"
note "Alpha's handle from $r0,$g0,$b0 to $r1,$g1,$b1"
(( r1 + g1 + b1 > 150 )) || failed "Alpha's handle ends in black ($r1,$g1,$b1): not the styler's colours"
(( b1 >= r1 + 40 )) || failed "Alpha's handle ends in grey ($r1,$g1,$b1): not the styler's colours"
arrow="$(px count ink "$work/screen.ppm" $((hx + 4)) $((hy + hh - 13)) $((hx + hw - 3)) $((hy + hh - 3)))"
(( arrow >= 4 )) || failed "Alpha's handle shows no option arrow ($arrow pixels of ink)"
handle Delta
none="$(px count ink "$work/screen.ppm" $((hx + 4)) $((hy + hh - 13)) $((hx + hw - 3)) $((hy + hh - 3)))"
(( none == 0 )) || failed "Delta's handle, which opens nothing, shows an option arrow ($none pixels of ink)"

# Beta from the first row into the second, right of Delta.
drag_bar Beta $((d[2] + d[4] + 30)) $((d[3] + d[5] / 2))
wait_until 50 bar_is Beta docked 1 || failed "Beta did not move to the second row: $(last_layout)"
note "moved: $(last_layout)"

# Torn off below the panel.
read -r _ px py pw ph <<<"$(last_panel)"
drag_bar Beta $((px + 200)) $((py + ph + 90))
wait_until 50 bar_is Beta floating || failed "Beta did not float: $(last_layout)"
read -r -a b <<<"$(bar Beta)"
note "floating: $(last_layout)"

# The floating window moved by its caption.
drag_bar Beta $((b[6] + 60)) $((b[7] + 40))
moved_by() {
  local f
  read -r -a f <<<"$(bar Beta)"
  [[ "${f[0]}" == floating ]] && (( f[2] >= b[2] + 57 && f[2] <= b[2] + 63 && f[3] >= b[3] + 37 && f[3] <= b[3] + 43 ))
}
wait_until 50 moved_by || failed "Beta's window did not follow its caption by 60,40: $(last_layout) (was ${b[*]})"

# Docked again by dragging its caption back onto the first row, right of
# Alpha: the window the press went to goes mid-drag, and the release must
# still end the drag.
read -r -a a <<<"$(bar Alpha)"
drag_bar Beta $((a[2] + a[4] + 40)) $((a[3] + a[5] / 2))
wait_until 50 bar_is Beta docked 0 || failed "Beta did not dock again on the first row: $(last_layout)"
note "docked: $(last_layout)"

# Beta, docked again, and Delta left floating for the restart: both come
# back floating (Beta took over the panel's store setting when it docked).
read -r _ px py pw ph <<<"$(last_panel)"
drag_bar Beta $((px + 120)) $((py + ph + 160))
wait_until 50 bar_is Beta floating || failed "Beta did not float again: $(last_layout)"
read -r _ px py pw ph <<<"$(last_panel)"
drag_bar Delta $((px + 300)) $((py + ph + 120))
wait_until 50 bar_is Delta floating || failed "Delta did not float: $(last_layout)"

# The layout against the panel (docked) or the screen (floating).
relative() {
  local panel layout px py
  panel="$(last_panel)" layout="$(last_layout)"
  read -r _ px py _ _ <<<"$panel"
  tr ' ' '\n' <<<"${layout#LAYOUT }" | while IFS=, read -r n s r tx ty w h _; do
    if [[ "$s" == docked ]]; then echo "$n $s $r $((tx - px)) $((ty - py)) $w $h"; else echo "$n $s $r $tx $ty $w $h"; fi
  done
}
# Layouts $1 and $2 alike: docked toolbars exactly, a floating window at its
# screen place within 3 pixels (what the window manager may add).
alike() {
  local -a x y
  local i
  mapfile -t x <<<"$1"
  mapfile -t y <<<"$2"
  (( ${#x[@]} == ${#y[@]} )) || return 1
  for i in "${!x[@]}"; do
    local -a f g
    read -r -a f <<<"${x[i]}"
    read -r -a g <<<"${y[i]}"
    if [[ "${f[1]}" == floating ]]; then
      [[ "${f[*]:0:3} ${f[*]:5}" == "${g[*]:0:3} ${g[*]:5}" ]] || return 1
      (( f[3] >= g[3] - 3 && f[3] <= g[3] + 3 && f[4] >= g[4] - 3 && f[4] <= g[4] + 3 )) || return 1
    else
      [[ "${x[i]}" == "${y[i]}" ]] || return 1
    fi
  done
}
before="$(relative)"
note "before the restart: $(last_layout)"
stop_demo

start_demo
same() { alike "$(relative)" "$before"; }
wait_until 50 same || failed "the layout came back otherwise:
$(relative)
expected:
$before"

# A click on Alpha's handle opens its popup: its entry's text and its frame drawn.
handle Alpha
click_at $((hx + hw / 2)) $((hy + hh / 2)) || failed "the pointer did not reach Alpha's right handle"
popup="$(wait_for_line "$work/out.txt" '^POPUP [0-9]' 100)" || failed "a click on Alpha's right handle opened no popup"
read -r _ ox oy ow oh <<<"$popup"
popup_drawn() {
  shoot
  text="$(px count ink "$work/screen.ppm" $((ox + 3)) $((oy + 3)) $((ox + ow - 3)) $((oy + oh - 3)))"
  (( text >= 20 ))
}
wait_until 50 popup_drawn || failed "the option popup at $ox,$oy ${ow}x$oh shows no text ($text pixels of ink)"
# Its bottom row is its frame, another colour than the face just above it.
read -r fr fg fb <<<"$(px pixel "$work/screen.ppm" $((ox + ow / 2)) $((oy + oh - 1)))"
read -r ir ig ib <<<"$(px pixel "$work/screen.ppm" $((ox + ow / 2)) $((oy + oh - 2)))"
dist=$(( (fr - ir) * (fr - ir) + (fg - ig) * (fg - ig) + (fb - ib) * (fb - ib) ))
(( dist > 900 )) || failed "the option popup's bottom frame is not drawn ($fr,$fg,$fb below $ir,$ig,$ib)"
# A click elsewhere on the form closes it.
read -r _ px py pw ph <<<"$(last_panel)"
click_at $((px + pw - 20)) $((py + ph + 100)) || failed "the pointer did not reach the form"
wait_until 100 said_last_popup_none || failed "the option popup did not close"
stop_demo

# At 144 PPI: the demo's places are in its own (96 PPI) units, the screen's
# pixels are one and a half of them.
rm -f "$ini"
scale=1.5 start_demo
handle Alpha
before="$(shown_windows)"
click_at $(((hx + hw / 2) * 3 / 2)) $(((hy + hh / 2) * 3 / 2)) || failed "the pointer did not reach Alpha's right handle at 1.5"
popup="$(wait_for_line "$work/out.txt" '^POPUP [0-9]' 100)" || failed "a click on Alpha's right handle opened no popup at 1.5"
read -r _ _ _ ow oh <<<"$popup"
wait_new_window "$before" 50 || failed "the option popup has no window on the display at 1.5"
pw_id="$(comm -13 <(printf '%s\n' "$before") <(shown_windows) | head -n1)"
# All of its rows: its height scaled, rounded (a window manager keeping to a
# resize increment of two pixels made it a row short).
whole() { read -r gx gy gw gh <<<"$(client_geometry "$pw_id")"; [[ -n "${gh:-}" ]] && (( gh == (oh * 3 + 1) / 2 )); }
wait_until 50 whole || failed "the option popup's window is ${gw:-?}x${gh:-?} at 1.5, its ${ow}x$oh scaled is $(((ow * 3 + 1) / 2))x$(((oh * 3 + 1) / 2))"
# Its bottom frame: a row of the top frame's colour across the popup.
framed() {
  shoot
  read -r fr fg fb <<<"$(px pixel "$work/screen.ppm" $((gx + gw / 2)) "$gy")"
  bottom="$(px near "$fr,$fg,$fb" "$work/screen.ppm" $((gx + 8)) $((gy + gh - 2)) $((gx + gw - 8)) $((gy + gh)))"
  (( bottom >= gw - 16 ))
}
wait_until 50 framed || failed "the option popup's bottom frame at 1.5 is weaker than its top ($bottom pixels of $fr,$fg,$fb in its last two rows)"
note "at 1.5 the option popup is ${gw}x$gh with its bottom frame"
stop_demo
echo "PASS: styled handles with arrows where they open something, the option popup drawn (whole at 144 PPI too), moved between rows, torn off, moved, docked again, floated again, and the layout survived a restart"
