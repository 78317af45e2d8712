#!/usr/bin/env bash
# End-to-end check of the ribbon's key tips under a window manager: starts
# Xvfb and openbox, then the ribbon keys demonstration form; taps Alt and
# expects the tabs' key tips, types a tab's letter and expects its page
# active with its buttons' tips, types a button's letter and expects the
# button run; then the same through the other page. On screenshots it
# looks for what a user sees: the buttons' captions drawn on the page, a
# key-tip badge at the bottom centre of each tab and at the top centre of
# each button of the opened page, and no badge once key-tip mode ended; a
# click while the tips show ends them and runs the button (or opens the
# tab) clicked, at the first click.
#   ribbon_keys_xvfb.sh <demo-executable>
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
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 220000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

out="$work/out.txt"
has_line() { grep -q -E -- "$1" "$out" 2>/dev/null; }
count() { grep -c -E -- "$1" "$out" 2>/dev/null; }
more_lines() { (( $(count "$1") > $2 )); }
fail() { echo "FAIL: $*"; echo "--- demo output"; cat "$out"; echo "--- demo errors"; tail -n 20 "$work/err.txt"; exit 1; }
pixels() { python3 "$here/pixels.py" "$@"; }
# The screen as it shows now, into $work/screen.ppm; bounded, as import
# waits for a click when it cannot grab.
grab() { x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err"; }
# "x y w h" of the last line "$1 <x> <y> <w> <h>" (a tab or a button).
place() { grep -E "^$1 " "$out" | tail -n1 | cut -d' ' -f3-; }
# Every count of ink (text, borders) in the regions x0 y0 x1 y1 ... of the
# last screenshot is at least $1 ("at_least N"), or below $1 ("below N").
ink_all() {
  local test="$1" n="$2" c
  shift 2
  for c in $(pixels count ink "$work/screen.ppm" "$@"); do
    if [[ "$test" == at_least ]]; then (( c >= n )) || return 1; else (( c < n )) || return 1; fi
  done
}
# The regions of the rectangles of lines "$2 <name>" for every name: a
# button's face inset by 2, or the spot of a badge round a tab's bottom
# centre or a button's top centre.
regions() {
  local kind="$1" prefix="$2" name x y w h
  shift 2
  for name in "$@"; do
    read -r x y w h <<<"$(place "$prefix $name")"
    [[ -n "${h:-}" ]] || return 1
    case "$kind" in
      face) echo $((x + 2)) $((y + 2)) $((x + w - 2)) $((y + h - 2)) ;;
      bottom) echo $((x + w / 2 - 8)) $((y + h - 5)) $((x + w / 2 + 8)) $((y + h + 5)) ;;
      top) echo $((x + w / 2 - 8)) $((y - 5)) $((x + w / 2 + 8)) $((y + 5)) ;;
    esac
  done
}
# The page shows the buttons named with their captions.
page_shows() {
  local faces
  faces="$(regions face BUTTON "$@")" || return 1
  grab && ink_all at_least 25 $faces
}
# ... and a key-tip badge at each one's top centre.
page_shows_badges() {
  local faces tops
  faces="$(regions face BUTTON "$@")" && tops="$(regions top BUTTON "$@")" || return 1
  grab && ink_all at_least 25 $faces && ink_all at_least 20 $tops
}
# A badge at the bottom centre of every tab, or none at any.
tab_badges() {
  local spots
  spots="$(regions bottom TAB 0 1)" || return 1
  grab || return 1
  if [[ "$1" == badge ]]; then ink_all at_least 20 $spots; else ink_all below 5 $spots; fi
}
wait_within 15 page_shows Paste Copy || fail "the Home page does not show its buttons"
tab_badges none || fail "key-tip badges show before Alt"

# Each round: Alt, a tab's letter, a button's letter.
round() {
  local tab="$1" page="$2" button="$3" name="$4"
  shift 4  # the page's buttons
  local tabs toolbars nones
  tabs=$(count '^TIPS tabs'); toolbars=$(count '^TIPS toolbars'); nones=$(count '^TIPS none')
  x xdotool key alt
  wait_until 50 more_lines '^TIPS tabs [1-9]' "$tabs" || fail "Alt showed no tab key tips"
  wait_within 15 tab_badges badge || fail "Alt drew no key-tip badge under a tab"
  x xdotool key "$tab"
  wait_until 50 more_lines '^TIPS toolbars [1-9]' "$toolbars" || fail "typing $tab showed no toolbar key tips"
  has_line "^ACTIVE $page " || [[ "$page" == 0 ]] || fail "typing $tab did not open page $page"
  wait_within 15 page_shows_badges "$@" || fail "typing $tab did not show page $page's buttons each with its badge"
  x xdotool key "$button"
  wait_until 50 has_line "^CLICK $name\$" || fail "typing $button did not run $name"
  wait_until 50 more_lines '^TIPS none' "$nones" || fail "key-tip mode did not end after $name ran"
  wait_within 15 tab_badges none || fail "a key-tip badge stayed after $name ran"
  note "ran $name"
}
round n 1 t Table Table Picture
round h 0 v Paste Paste Copy

# A click while the key tips show ends them and does what it does: the
# first click on Paste runs it, the first click on a tab opens its page.
# Alt; then the click at the middle of $1 (a line "$1 <x> <y> <w> <h>");
# waits for key-tip mode to end and the line $2 to come once more.
click_ends_tips() {
  local what="$1" outcome="$2" tabs nones done x y w h
  tabs=$(count '^TIPS tabs'); nones=$(count '^TIPS none'); done=$(count "$outcome")
  x xdotool key alt
  wait_until 50 more_lines '^TIPS tabs [1-9]' "$tabs" || fail "Alt showed no tab key tips"
  wait_within 15 tab_badges badge || fail "Alt drew no key-tip badge under a tab"
  read -r x y w h <<<"$(place "$what")"
  [[ -n "${h:-}" ]] || fail "the demo told no rectangle of $what"
  click_at $((x + w / 2)) $((y + h / 2)) || fail "the pointer did not reach $what"
  wait_until 50 more_lines "$outcome" "$done" || fail "the first click on $what while the key tips showed did not do its work"
  wait_until 50 more_lines '^TIPS none' "$nones" || fail "a click on $what did not end key-tip mode"
  wait_within 15 tab_badges none || fail "a key-tip badge stayed after the click on $what"
  note "one click on $what ended the key tips and did its work"
}
click_ends_tips "BUTTON Paste" '^CLICK Paste$'
click_ends_tips "TAB 1" '^ACTIVE 1 '
round n 1 p Picture Table Picture
echo "PASS"
