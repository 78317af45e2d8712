#!/usr/bin/env bash
# End-to-end check of the quick-access toolbar under a window manager: starts
# Xvfb and openbox, then a ribbon form whose toolbar holds ten buttons;
# narrows the form with xdotool and expects buttons to move into the
# overflow, then clicks the scroll button and expects the overflow window to
# list the hidden buttons and the customize button, on the screen right
# under the toolbar's right end with its buttons drawn. At 310 pixels the
# toolbar fills the caption row up to the caption buttons.
#   qat_xvfb.sh <demo-executable>
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo xwininfo openbox xprop import python3
e2e_begin
start_xvfb
start_window_manager

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$demo" --timeout-ms 120000 >"$work/out.txt" 2>"$work/err.txt" &
e2e_track "$!"

out="$work/out.txt"
last() { grep -E "^$1( |$)" "$out" 2>/dev/null | tail -n1; }
has_line() { grep -q -E -- "$1" "$out" 2>/dev/null; }
fail() { echo "FAIL: $*"; echo "--- demo output"; cat "$out"; echo "--- demo errors"; tail -n 20 "$work/err.txt"; exit 1; }
pixels() { python3 "$here/pixels.py" "$@"; }
# The screen as it shows now, into $work/screen.ppm; bounded, as import
# waits for a click when it cannot grab.
grab() { x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err"; }
last_qat() { last QAT; }
qat_satisfies() {
  local line
  line="$(last_qat)"
  [[ -n "$line" ]] || return 1
  read -r _ fw shown hidden sx sy <<<"$line"
  eval "$1"
}

wait_until 100 qat_satisfies '(( shown == 10 && hidden == 0 ))' || fail "the toolbar did not show its ten buttons: $(last_qat)"
note "all ten shown"
win="$(find_window "QAT demo" 10)"
[[ -n "$win" ]] || fail "no window"

x xdotool windowsize "$win" 300 300
wait_until 100 qat_satisfies '(( hidden > 0 && shown + hidden == 10 && sx > 0 ))' ||
  fail "narrowing the form moved nothing into the overflow: $(last_qat)"
read -r _ fw shown hidden sx sy <<<"$(last_qat)"
note "narrowed to $fw: $shown shown, $hidden hidden"

before="$(shown_windows)"
click_at "$sx" "$sy" || fail "the pointer did not reach the scroll button"
line="$(wait_for_line "$out" '^POPUP 1 ' 100)" || fail "the overflow window did not show"
read -r _ _ listed <<<"$line"
(( listed == hidden + 1 )) ||
  fail "the overflow window lists $listed controls, not the $hidden hidden ones and the customize button"

# Where the toolbar puts its overflow window: 12 pixels left of its right
# end, one pixel below it.
wait_until 50 has_line '^POPUPAT ' || fail "no place of the overflow window"
read -r _ qx qy qw qh <<<"$(last QATRECT)"
read -r _ px py pw ph <<<"$(last POPUPAT)"
(( px == qx + qw - 12 && py == qy + qh + 1 )) ||
  fail "the overflow window is at $px,$py, not 12 left of the toolbar's right end and below it ($qx $qy $qw $qh)"
wait_new_window "$before" 50 || fail "the overflow window has no window on the display"
popup="$(comm -13 <(printf '%s\n' "$before") <(shown_windows) | head -n1)"
popup_at() { [[ "$(client_geometry "$popup")" == "$px $py $pw $ph" ]]; }
wait_until 50 popup_at || fail "the overflow window shows at $(client_geometry "$popup"), not at $px $py $pw $ph"
popup_drawn() { grab && (( $(pixels count ink "$work/screen.ppm" "$px" "$py" $((px + pw)) $((py + ph))) >= 40 )); }
wait_within 15 popup_drawn || fail "the overflow window at $px $py $pw $ph draws no buttons"
note "overflow window at $px $py"
x xdotool key Escape
click_at $((qx + 5)) $((qy + qh + 60)) || fail "the pointer did not reach the form"
wait_until 50 has_line '^POPUP 0' || fail "the overflow window stayed"

# At 310 pixels the toolbar takes the caption row up to the caption buttons
# (the pager's caption has no text to keep room for): along its middle row
# the green caption shows through less than two buttons' width, where a
# toolbar of two buttons left a bare stretch of a hundred pixels.
x xdotool windowsize "$win" 310 300
wait_until 100 qat_satisfies '(( fw == 310 && hidden > 0 && shown >= 6 ))' ||
  fail "at 310 pixels the toolbar shows too few buttons: $(last_qat)"
at_310() { read -r _ qx qy qw qh <<<"$(last QATRECT)"; (( qw > 150 )); }
wait_until 50 at_310 || fail "the toolbar did not take its room at 310 pixels: $(last QATRECT)"
read -r _ mx my <<<"$(last MAXBTN)"
row=$((qy + qh / 2))
bare=0
little_bare() {
  grab || return 1
  bare="$(pixels near 0,192,0 "$work/screen.ppm" "$qx" "$row" $((mx - 26)) $((row + 1)))"
  (( bare < 44 ))
}
wait_within 15 little_bare || fail "at 310 pixels $bare pixels of bare caption between the toolbar at $qx and the caption buttons"
note "310 pixels: $(last_qat), $bare bare"

# Maximized by the pager's button, the ribbon form draws no frame line of
# its grey border colour inside its right and bottom edges, and its help
# button (transparent, without a picture here) shows no corner of one.
read -r _ mx my <<<"$(last MAXBTN)"
click_at "$mx" "$my" || fail "the pointer did not reach the maximize button"
wait_until 100 has_line '^STATE maximized' || fail "the maximize button did not maximize the form"
maximized_client() { read -r _ kx ky kw kh <<<"$(last CLIENT)"; (( kw > 700 )); }
wait_until 50 maximized_client || fail "no client area of the maximized form: $(last CLIENT)"
helped() { read -r _ hx hy hw hh <<<"$(last HELPBTN)"; (( hx > kx + kw - 60 )); }
wait_until 50 helped || fail "no help button at the maximized form's right: $(last HELPBTN)"
stray=""
no_stray_frame() {
  local right bottom help
  grab || return 1
  right="$(pixels near 128,128,128 "$work/screen.ppm" $((kx + kw - 12)) $((ky + kh / 2)) $((kx + kw)) $((ky + kh)))"
  bottom="$(pixels near 128,128,128 "$work/screen.ppm" $((kx + kw / 2)) $((ky + kh - 12)) $((kx + kw)) $((ky + kh)))"
  help="$(pixels near 128,128,128 "$work/screen.ppm" "$hx" "$hy" $((hx + hw)) $((hy + hh)))"
  stray="$right $bottom $help"
  [[ "$stray" == "0 0 0" ]]
}
wait_within 15 no_stray_frame ||
  fail "the maximized form shows grey frame pixels (right edge, bottom edge, help button): $stray"
note "maximized without a stray frame"

echo "PASS"
