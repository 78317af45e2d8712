#!/usr/bin/env bash
# End-to-end check of a ribbon page fitting its toolbars to a form sized by
# its edge under a window manager: starts Xvfb and openbox, then the ribbon
# resize demonstration form; drags its right edge left in steps with
# xdotool and expects the page to narrow, compact its toolbars and, once all
# are compact and still too wide, show a scroll button; dragging back out
# expands them again. Narrowed, the first toolbar's compact button drops
# its toolbar down whole: the window as high as the toolbar on the page, its
# three buttons with their captions and its caption drawn; a click on the tab row takes it away,
# and so does Escape once it is dropped down again. The page's rules report
# no fault throughout, and the page widened back looks, pixel for pixel, as
# it did at the start (every group back with its large buttons and captions).
# At 320 pixels no button the page shows stands blank.
#   ribbon_resize_xvfb.sh <demo-executable>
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
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 120000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

last_page() { grep -E '^PAGE ' "$work/out.txt" 2>/dev/null | tail -n1; }
page_satisfies() {  # a test of pw (page width), pc (compact toolbars), ps (scroll buttons)
  local line
  line="$(last_page)"
  [[ -n "$line" ]] || return 1
  read -r _ pw pc ps _ <<<"$line"
  eval "$1"
}
pixels() { python3 "$here/pixels.py" "$@"; }
# A digest of the page's pixels as the screen shows them now; bounded, as
# import waits for a click when it cannot grab.
page_look() {
  local x y w h
  read -r _ x y w h <<<"$(grep -E '^AREA ' "$work/out.txt" | tail -n1)"
  [[ -n "${h:-}" ]] || return 1
  x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err" || return 1
  pixels hash "$work/screen.ppm" "$x" "$y" $((x + w)) $((y + h))
}
# Text and borders drawn over the page's lower part (the groups' captions and
# buttons; the bare page is a vertical gradient with none).
page_ink() {
  local x y w h
  read -r _ x y w h <<<"$(grep -E '^AREA ' "$work/out.txt" | tail -n1)"
  pixels count ink "$work/screen.ppm" "$((x + 4))" "$((y + 4))" "$((x + w - 4))" "$((y + h - 4))"
}
looks_as_at_start() { [[ "$(page_look)" == "$start_look" ]]; }
faults() { grep -E '^PAGE ' "$work/out.txt" | grep -v ' ok$'; }
# Moves the pointer and waits until the server has it there.
move_to() {
  x xdotool mousemove "$1" "$2"
  wait_until 50 pointer_at "$1" "$2"
}
page_width() { local line; line="$(last_page)"; read -r _ pw _ <<<"$line"; echo "${pw:-0}"; }
width_is_not() { [[ "$(page_width)" != "$1" ]]; }
# Drags the right edge from x $1 to x $2 at height $3, a step at a time.
# The window manager takes the pointer over only after the press: each step
# waits for the page to follow, nudging the pointer until it does.
drag_edge() {
  move_to "$1" "$3" || return 1
  x xdotool mousedown 1
  local i n before steps=8 tx
  for i in $(seq 1 $steps); do
    tx=$(($1 + ($2 - $1) * i / steps))
    before="$(page_width)"
    for n in 1 2 3 4 5 6 7 8 9 10; do
      move_to $((tx + n % 2)) "$3" || return 1
      wait_until 5 width_is_not "$before" && break
    done
  done
  move_to "$2" "$3"
  x xdotool mouseup 1
}

if ! wait_for_line "$work/out.txt" '^FORM ' 100 >/dev/null; then
  echo "FAIL: the form did not show"; cat "$work/err.txt"; exit 1
fi
read -r _ fx fy fw fh <<<"$(grep -E '^FORM ' "$work/out.txt" | head -n1)"
win="$(find_window '^Ribbon resize demo$' 30)"
[[ -n "$win" ]] || { echo "FAIL: the form's window is not found"; exit 1; }
read -r _ _ start_w start_h <<<"$(client_geometry "$win")"
if ! wait_until 50 page_satisfies '(( pc == 0 && ps == 0 ))'; then
  echo "FAIL: a wide page starts with $(last_page)"; exit 1
fi
read -r _ wide _ <<<"$(last_page)"
# The look at the start, once it stays the same (painting done).
start_look=""
steady_look() { local now; now="$(page_look)" || return 1; [[ "$now" == "$start_look" ]] && return 0; start_look="$now"; sleep 0.5; return 1; }
# A loaded machine can show the bare page a while before the groups paint:
# the look counts once they show and it stays the same.
grouped() { page_look >/dev/null && (( $(page_ink) >= 400 )); }
wait_within 20 grouped || { echo "FAIL: the wide page shows no groups (ink $(page_ink))"; exit 1; }
wait_within 20 steady_look || { echo "FAIL: the page's look does not settle"; exit 1; }
(( $(page_ink) >= 400 )) || { echo "FAIL: the wide page shows no groups once settled (ink $(page_ink))"; exit 1; }

# Narrow as far as the form goes: the buttons shrink first, then every toolbar
# goes compact, and as even that does not fit, a scroll button shows.
right=$((fx + fw - 2))
drag_edge "$right" $((fx + 40)) $((fy + fh / 2)) || { echo "FAIL: the pointer did not follow"; exit 1; }
if ! wait_until 50 page_satisfies '(( pw < 130 && pc == 6 && ps >= 1 ))'; then
  echo "FAIL: narrowing left $(last_page) (from width $wide)"; cat "$work/out.txt"; exit 1
fi

# The first toolbar's drop-down holds all of it: as high as the toolbar,
# the third of its stacked buttons and its caption at the bottom drawn.
read -r _ cx cy cw ch <<<"$(grep -E '^COMPACT ' "$work/out.txt" | tail -n1)"
[[ -n "${ch:-}" ]] || { echo "FAIL: the demo told no compact button"; exit 1; }
# Near its left end: the narrowed page shows no more of it.
move_to $((cx + 10)) $((cy + ch / 3)) || { echo "FAIL: the pointer did not reach the compact button"; exit 1; }
x xdotool click 1
drop="$(wait_for_line "$work/out.txt" '^DROPDOWN [0-9]' 50)" || { echo "FAIL: the compact button dropped nothing down"; exit 1; }
read -r _ dx dy dw dh th <<<"$drop"
(( dh >= th )) || { echo "FAIL: the drop-down is ${dh} high, its toolbar ${th}: $drop"; exit 1; }
# Its three buttons, where the demo says they are, each with its caption
# (ink inside its face), and the toolbar's caption at the bottom.
drop_drawn() {
  local line rects r regions=() counts i=0
  line="$(grep -E '^DROPBUTTONS ' "$work/out.txt" | tail -n1)"
  line="${line#DROPBUTTONS }"
  IFS=',' read -r -a rects <<<"$line"
  (( ${#rects[@]} == 3 )) || { third="${#rects[@]} buttons"; return 1; }
  for r in "${rects[@]}"; do
    read -r bx by bw bh <<<"$r"
    (( bx >= dx && by >= dy && bx + bw <= dx + dw && by + bh <= dy + dh )) || { third="a button outside"; return 1; }
    regions+=($((bx + 3)) $((by + 3)) $((bx + bw - 3)) $((by + bh - 3)))
  done
  x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err" || return 1
  read -r -a counts <<<"$(pixels count ink "$work/screen.ppm" "${regions[@]}" \
                           $((dx + 3)) $((dy + dh - 16)) $((dx + dw - 3)) $((dy + dh - 2)))"
  third="${counts[2]}"
  caption="${counts[3]}"
  for i in 0 1 2; do (( ${counts[$i]:-0} >= 8 )) || return 1; done
  (( caption >= 10 ))
}
wait_within 20 drop_drawn || { echo "FAIL: the drop-down at $dx,$dy ${dw}x$dh shows no third button ($third) or caption ($caption)"; exit 1; }
# A click on the tab row beside the tab takes it away (the drop-down covers
# the narrowed form below the page).
read -r _ _ ay _ _ <<<"$(grep -E '^AREA ' "$work/out.txt" | tail -n1)"
move_to $((fx + 8)) $((ay - 8)) || { echo "FAIL: the pointer did not reach the tab row"; exit 1; }
x xdotool click 1
wait_for_line "$work/out.txt" '^DROPDOWN none' 50 >/dev/null || { echo "FAIL: the drop-down stayed after a click elsewhere"; exit 1; }
# Dropped down again, Escape takes it away as it does any drop-down: the
# demo tells it gone and the screen no longer shows its third button and
# caption.
told() { grep -c -E -- "$1" "$work/out.txt" 2>/dev/null; }
more_told() { (( $(told "$1") > $2 )); }
drops=$(told '^DROPDOWN [0-9]'); nones=$(told '^DROPDOWN none')
move_to $((cx + 10)) $((cy + ch / 3)) || { echo "FAIL: the pointer did not reach the compact button again"; exit 1; }
x xdotool click 1
wait_until 50 more_told '^DROPDOWN [0-9]' "$drops" || { echo "FAIL: the compact button dropped nothing down the second time"; exit 1; }
read -r _ dx dy dw dh th <<<"$(grep -E '^DROPDOWN [0-9]' "$work/out.txt" | tail -n1)"
wait_within 20 drop_drawn || { echo "FAIL: the drop-down dropped again shows no third button ($third) or caption ($caption)"; exit 1; }
x xdotool key Escape
wait_until 50 more_told '^DROPDOWN none' "$nones" || { echo "FAIL: Escape left the drop-down open"; exit 1; }
drop_gone() { ! drop_drawn; }
wait_within 20 drop_gone || { echo "FAIL: after Escape the screen still shows the drop-down at $dx,$dy ${dw}x$dh"; exit 1; }

# And back out from where the right edge is now (the demo's last PAGE line
# may not tell the last step of the drag yet): the toolbars expand and the
# scroll buttons go.
wid="$(find_window '^Ribbon resize demo$' 20)"
[[ -n "$wid" ]] || { echo "FAIL: no visible window named 'Ribbon resize demo'"; exit 1; }
wait_until 50 window_steady "$wid" || { echo "FAIL: the narrowed form does not stand still"; exit 1; }
read -r gx _ gw _ <<<"$(client_geometry "$wid")"
edge=$((gx + gw - 2))
drag_edge "$edge" $((fx + fw - 2)) $((fy + fh / 2)) || { echo "FAIL: the pointer did not follow"; exit 1; }
if ! wait_until 50 page_satisfies '(( pc == 0 && ps == 0 ))'; then
  echo "FAIL: widening again left $(last_page)"; exit 1
fi
# The window manager may end the drag a pixel off where the first one began
# (a look of another width is no look to compare): the window is given its
# first size again, which the manager handles after the drag's end. The
# form's window as found now: the one found at the start, by a looser name,
# can be gone (a loaded run had the server refuse it as no window).
[[ "$wid" == "$win" ]] || echo "note: the form's window was $win at the start, $wid now"
x xdotool windowsize "$wid" "$start_w" "$start_h"
if ! wait_until 50 page_satisfies "(( pw == $wide && pc == 0 && ps == 0 ))"; then
  echo "FAIL: back at the first size the page is $(last_page), not $wide wide"; exit 1
fi
if ! wait_within 20 looks_as_at_start; then
  echo "FAIL: widened back to $(last_page), the page does not look as at the start (ink $(page_ink))"; exit 1
fi
if faults >/dev/null; then echo "FAIL: the page rules reported faults:"; faults; exit 1; fi

# At 320 pixels every button the page shows keeps a picture or a readable
# caption: none of them stands blank (the demo's buttons have captions and
# no pictures, so a button shrunk to its glyph alone would show nothing).
x xdotool windowsize "$wid" 320 "$start_h"
wait_until 50 page_satisfies '(( pw < 320 ))' || { echo "FAIL: at 320 pixels the page is $(last_page)"; exit 1; }
blank=""
every_button_inked() {
  local line regions=() counts r i=0
  line="$(grep -E '^BUTTONS ' "$work/out.txt" | tail -n1)"
  line="${line#BUTTONS }"
  [[ -n "$line" ]] || return 1
  IFS=',' read -r -a rects <<<"$line"
  local ax aw
  read -r _ ax _ aw _ <<<"$(grep -E '^AREA ' "$work/out.txt" | tail -n1)"
  for r in "${rects[@]}"; do
    read -r bx by bw bh <<<"$r"
    # A list told before the page narrowed is no list of the narrow page.
    (( bx + bw <= ax + aw )) || return 1
    regions+=($((bx + 3)) $((by + 3)) $((bx + bw - 3)) $((by + bh - 3)))
  done
  x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err" || return 1
  read -r -a counts <<<"$(pixels count ink "$work/screen.ppm" "${regions[@]}")"
  blank=""
  for r in "${rects[@]}"; do
    (( ${counts[$i]:-0} >= 8 )) || blank+="[$r: ${counts[$i]:-0}] "
    i=$((i + 1))
  done
  [[ -z "$blank" ]]
}
wait_within 20 every_button_inked ||
  { echo "FAIL: at 320 pixels ($(last_page)) buttons stand blank: $blank"; grep -E '^BUTTONS ' "$work/out.txt" | tail -n1; exit 1; }
echo "PASS"
