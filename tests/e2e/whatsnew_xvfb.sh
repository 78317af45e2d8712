#!/usr/bin/env bash
# End-to-end check of the web-update component's what's-new dialog in a real
# X11 window: a long HTML text, whose last line has a red background, shows in
# the dialog's scroll box. The red is out of sight at first; the wheel turned
# over the dialog scrolls the text, the bar's thumb dragged to its end shows
# the last line (its red on the screen), and OK closes the dialog.
#   whatsnew_xvfb.sh <wizard-demo>
# Exit 77 (skipped) only when a tool is missing or Xvfb cannot start.
set -u
demo="$1"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo import python3
e2e_begin
start_xvfb

{
  for i in $(seq 1 60); do echo "Fixed <b>bug $i</b> of the programmer's firmware update<br>"; done
  echo '<font bgcolor="#FF0000">The last line of the news</font>'
} >"$work/news.htm"

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$demo" --whatsnew "$work/news.htm" --timeout-ms 60000 >"$work/out.txt" 2>"$work/err.txt" &
demo_pid=$!
e2e_track "$demo_pid"
out="$work/out.txt"
failed() { echo "FAIL: $*"; cat "$out" "$work/err.txt"; exit 1; }
last() { grep -E "^$1( |$)" "$out" 2>/dev/null | tail -n1; }
shot() { x timeout 20 import -window root -depth 8 "ppm:$work/$1.ppm" 2>>"$work/err.txt" || failed "no picture of the screen"; }
red_in_text() { python3 "$here/pixels.py" count red "$work/$1.ppm" "$tx0" "$ty0" "$tx1" "$ty1"; }
scrolled_past() { local p; p="$(last SCROLL | awk '{print $2}')"; [[ -n "$p" ]] && (( p > $1 )); }
red_shows() { shot after; (( $(red_in_text after) > 200 )); }

text="$(wait_for_line "$out" '^TEXT ' 150)" || failed "the dialog did not show"
read -r _ tx0 ty0 tx1 ty1 <<<"$text"
wait_for_line "$out" '^SCROLL 0$' 50 >/dev/null || failed "the text did not start at its top"
# The first lines of the text are on the screen.
text_drawn() { shot before; (( $(python3 "$here/pixels.py" count ink "$work/before.ppm" "$tx0" "$ty0" "$tx1" "$ty1") > 200 )); }
wait_until 100 text_drawn || failed "the text was not drawn"
[[ "$(red_in_text before)" == 0 ]] || failed "the last line shows before any scrolling"

x xdotool mousemove $(( (tx0 + tx1) / 2 )) $(( (ty0 + ty1) / 2 ))
x xdotool click 5
wait_until 100 scrolled_past 0 || failed "the wheel did not scroll the text"
note "wheel: $(last SCROLL)"

read -r _ hx hy <<<"$(last THUMB)"
x xdotool mousemove "$hx" "$hy"
wait_until 50 pointer_at "$hx" "$hy" || failed "the pointer did not reach the thumb"
x xdotool mousedown 1
x xdotool mousemove "$hx" $(( ty1 + 300 ))
x xdotool mouseup 1
wait_until 100 scrolled_past 100 || failed "dragging the thumb did not scroll the text: $(last SCROLL)"
wait_until 100 red_shows || failed "the last line did not show after scrolling ($(red_in_text after) red pixels)"
note "thumb: $(last SCROLL), $(red_in_text after) red pixels"

read -r _ ox oy <<<"$(last OK)"
click_at "$ox" "$oy" || failed "the pointer did not reach OK"
wait_for_line "$out" '^RESULT 0$' 100 >/dev/null || failed "OK did not accept the news"
wait "$demo_pid"; status=$?; e2e_untrack "$demo_pid"
[[ $status -eq 0 ]] || failed "demo ended with $status"
echo "OK: the long news scrolled to its last line at $display"
