#!/usr/bin/env bash
# End-to-end check of the ribbon's key tips under a window manager: starts
# Xvfb and openbox, then the ribbon keys demonstration form; taps Alt and
# expects the tabs' key tips, types a tab's letter and expects its page
# active with its buttons' tips, types a button's letter and expects the
# button run; then the same through the other page. On screenshots it
# looks for what a user sees: the buttons' captions drawn on the page, a
# key-tip badge at the bottom centre of each tab and at the top centre of
# each button of the opened page, and no badge once key-tip mode ended.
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
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 60000 >"$work/out.txt" 2>"$work/err.txt" &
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
# Ink (text, borders) in the region x0 y0 x1 y1 of the last screenshot.
ink() { pixels count ink "$work/screen.ppm" "$@"; }
# A badge's letter and border round the point $1,$2 of the last screenshot.
badge_at() { (( $(ink $(($1 - 8)) $(($2 - 5)) $(($1 + 8)) $(($2 + 5))) >= 20 )); }
no_badge_at() { (( $(ink $(($1 - 8)) $(($2 - 5)) $(($1 + 8)) $(($2 + 5))) < 5 )); }
# Each button named draws its caption on the page.
buttons_drawn() {
  local name x y w h
  grab || return 1
  for name in "$@"; do
    read -r x y w h <<<"$(place "BUTTON $name")"
    [[ -n "${h:-}" ]] || return 1
    (( $(ink $((x + 2)) $((y + 2)) $((x + w - 2)) $((y + h - 2))) >= 25 )) || return 1
  done
}
# Every tab has a badge at its bottom centre ($1: badge or no_badge).
tab_badges() {
  local i x y w h
  grab || return 1
  for i in 0 1; do
    read -r x y w h <<<"$(place "TAB $i")"
    [[ -n "${h:-}" ]] || return 1
    "${1}_at" $((x + w / 2)) $((y + h)) || return 1
  done
}
# Each button named has a badge at its top centre.
button_badges() {
  local name x y w h
  grab || return 1
  for name in "$@"; do
    read -r x y w h <<<"$(place "BUTTON $name")"
    [[ -n "${h:-}" ]] || return 1
    badge_at $((x + w / 2)) "$y" || return 1
  done
}

wait_until 100 has_line '^FORM ' || fail "the form did not show"
win="$(find_window "Ribbon keys demo" 20)"
[[ -n "$win" ]] || fail "no visible window named 'Ribbon keys demo'"
x xdotool windowactivate "$win" 2>/dev/null
wait_until 100 has_line '^FOCUSED' || fail "the form never held the keyboard focus"
wait_within 15 buttons_drawn Paste Copy || fail "the Home page does not show its buttons"
tab_badges no_badge || fail "key-tip badges show before Alt"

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
  wait_within 15 buttons_drawn "$@" || fail "page $page does not show its buttons"
  wait_within 15 button_badges "$@" || fail "typing $tab drew no key-tip badge over a button of page $page"
  x xdotool key "$button"
  wait_until 50 has_line "^CLICK $name\$" || fail "typing $button did not run $name"
  wait_until 50 more_lines '^TIPS none' "$nones" || fail "key-tip mode did not end after $name ran"
  wait_within 15 tab_badges no_badge || fail "a key-tip badge stayed after $name ran"
  note "ran $name"
}
round n 1 t Table Table Picture
round h 0 v Paste Paste Copy
round n 1 p Picture Table Picture
echo "PASS"
