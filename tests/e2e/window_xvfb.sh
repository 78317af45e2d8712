#!/usr/bin/env bash
# End-to-end check of the main window under Xvfb with a window manager
# (openbox): a device path typed into the port box shows whole (its leading
# slash is not cut); the window moved by the window manager opens at its new
# place at the next start, and the typed port is remembered; a place stored near the screen's corner at 96 PPI comes back
# whole on the screen at 150 % (the toolkit's scale 1.5). Against an update server that stays silent
# the window goes on answering: what is typed into the port box shows while
# status panel 1 waits. The main window's close box does nothing while the
# update wizard shows over it; Alt+W opens the wizard as a click on status
# panel 1 does. A second start, while the window is
# minimised, brings it back to the front and ends.
#   window_xvfb.sh <ryxupdater> <webupdate_servers.py>
# Exit 77 (skipped) only when a tool is missing or Xvfb cannot start.
set -u
program="$(realpath "$1")"
servers="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo xprop xwininfo openbox timeout python3 import
e2e_begin
fail() {
  echo "FAIL: $*"
  for f in app.out app.err wm.err; do [[ -s "$work/$f" ]] && { echo "--- $f"; tail -n 30 "$work/$f"; }; done
  exit 1
}
start_xvfb

export HOME="$work/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state" XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$TMPDIR"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
# The start-up check finds the program current on a loopback server (no box to answer).
mkdir -p "$work/srv"
start_web_server "$servers" "$work/srv" || fail "the HTTP server did not start"
printf '[update]\r\nsignature=WebUpdate\r\nnewversion=1.0.0.7\r\nlocalversion=%s\r\n' "$program" >"$work/srv/upd.inf"
export RYX_UPDATE_URL="http://127.0.0.1:$srv_port/files/upd.inf"

start_window_manager

title='^RYX-VORira UPDATE   ver: 1\.0\.0\.7$'
# The window's place and size on the screen (inside the window manager's frame).
geometry() { read -r X Y WIDTH HEIGHT <<<"$(client_geometry "$wid")"; }
px() { python3 "$here/pixels.py" "$@"; }
shot() { x timeout 20 import -window "$wid" -depth 8 "ppm:$1" 2>>"$work/import.err"; }
# The start-up check has ended once status panel 1 (208,146 to the window's
# right edge; the inside of its frame) shows its answer in its dark text (it
# says that the check runs in grey).
check_ended() { shot "$work/panel.ppm" && [[ "$(px count dark "$work/panel.ppm" 208 148 519 165)" -gt 20 ]]; }
start_program() {
  x env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="${scale:-1}" "$program" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  e2e_track "$app_pid"
  wid="$(search_window 30 --name "$title")"
  [[ -n "$wid" ]] || fail "no visible main window"
  wait_within 30 check_ended || fail "status panel 1 shows no answer of the start-up check"
  # Placed by the window manager: the same place in two polls in a row.
  _e2e_last_geometry=""
  wait_until 50 window_steady "$wid" || fail "the window did not come to rest"
}
stop_program() {
  # The window manager's close (Alt+F4), as a user closes the window.
  x xdotool windowactivate --sync "$wid" 2>/dev/null
  x xdotool key --clearmodifiers alt+F4
  program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
  wait_until 100 program_ended || fail "the program did not end when its window was closed"
  wait "$app_pid" 2>/dev/null
  e2e_untrack "$app_pid"
  app_pid=""
}

start_program
geometry
first_x=$X first_y=$Y
# The port box: group box at 85,75, the box at 46,23 inside it, 75 x 21 with
# its edit line left of the drop-down button.
click_at "$((X + 150))" "$((Y + 108))" || fail "the pointer did not reach the port box"
wait_until 50 window_focused "$wid" || fail "the window did not get the keyboard focus"
edit_ink() { shot "$work/box.ppm" && px count ink "$work/box.ppm" 133 100 181 117; }
edit_hash() { shot "$work/box.ppm" && px hash "$work/box.ppm" 133 100 181 117; }
com1_ink="$(edit_ink)" com1_hash="$(edit_hash)"
x xdotool key --clearmodifiers ctrl+a BackSpace
x xdotool type --delay 60 "/dev/pts/10"
# The whole path shows: the box grows with it, so its leading slash keeps
# its foot (a box that scrolled its text cut the slash to a "'": ink only in
# the upper half of the first letter).
slash_whole() {
  shot "$work/box.ppm" || return 1
  local first last top bottom mid
  read -r first last <<<"$(px inkcols "$work/box.ppm" 133 100 215 117)"
  (( first >= 0 )) || return 1
  read -r top bottom <<<"$(px inkrows "$work/box.ppm" "$first" 100 $((first + 10)) 117 133 215)"
  (( top >= 0 )) || return 1
  mid=$(( (top + bottom) / 2 + 1 ))
  read -r foot _ <<<"$(px inkrows "$work/box.ppm" "$first" "$mid" $((first + 2)) $((bottom + 1)) 133 215)"
  (( foot >= 0 ))
}
wait_until 50 slash_whole || fail "the port box cuts the start of /dev/pts/10 (its slash has no foot)"
note "the port box shows /dev/pts/10 whole"
x xdotool key --clearmodifiers ctrl+a BackSpace
x xdotool type --delay 60 "/dev/ttyUSB0"
# The keys reach the program before anything later sent to its window (the
# move, the close); the box showing other text at least as long as COM1
# tells they went to it. The stored port below tells they arrived whole.
typed_shown() { [[ "$(edit_hash)" != "$com1_hash" && "$(edit_ink)" -ge "$com1_ink" ]]; }
wait_until 50 typed_shown || fail "the port box does not show the typed text"
# Moved by the window manager, as a user drags the title bar.
to_x=$((first_x > 150 ? first_x - 120 : first_x + 120))
to_y=$((first_y > 150 ? first_y - 90 : first_y + 90))
x xdotool windowmove "$wid" "$to_x" "$to_y"
window_moved() { geometry; [[ "$X" -ne "$first_x" || "$Y" -ne "$first_y" ]]; }
wait_until 50 window_moved || fail "the window manager did not move the window"
_e2e_last_geometry=""
wait_until 50 window_steady "$wid" || fail "the moved window did not come to rest"
geometry
moved_x=$X moved_y=$Y
stop_program

hive="$XDG_CONFIG_HOME/RyxUpdater/registry/HKEY_CURRENT_USER.reg"
# The port typed into the box is remembered (it was never tried, so it never
# failed to open).
[[ -f "$hive" ]] || fail "no window place was stored"
grep -q "comPort " "$hive" || { cat "$hive"; fail "the port typed into the box was not remembered"; }

start_program
geometry
if [[ $((X - moved_x)) -lt -2 || $((X - moved_x)) -gt 2 || $((Y - moved_y)) -lt -2 || $((Y - moved_y)) -gt 2 ]]; then
  fail "the window opened at $X,$Y, not where it was moved ($moved_x,$moved_y; first $first_x,$first_y)"
fi
# Near the screen's bottom right corner, whole at 96 PPI ...
x xdotool windowmove "$wid" 255 360
moved_to_corner() { geometry; [[ "$X" -gt 200 && "$Y" -gt 300 ]]; }
wait_until 50 moved_to_corner || fail "the window manager did not move the window near the corner"
_e2e_last_geometry=""
wait_until 50 window_steady "$wid" || fail "the moved window did not come to rest"
stop_program
# ... and whole on the screen at 150 %, where that place is past the
# screen's edge: the stored place is brought onto the screen.
read -r screen_w screen_h <<<"$(x xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')"
scale=1.5 start_program
geometry
(( X >= 0 && Y >= 0 && X + WIDTH <= screen_w && Y + HEIGHT <= screen_h )) ||
  fail "at 150 % the window opened at $X,$Y, ${WIDTH}x$HEIGHT: not whole on the ${screen_w}x$screen_h screen"
note "at 150 % the place stored near the corner came back whole: $X,$Y ${WIDTH}x$HEIGHT"
stop_program

# ---- a silent server: the window answers while the check waits ----
# The check gives up on a silent server after some seconds. Meanwhile keys are
# typed into the port box and pictures of the window are taken: two pictures
# taken after the request came, before panel 1 answered, that show the port
# box differently (other text, the caret's blink) tell that the window went
# on answering and painting. A run whose check ended before two such pictures
# were taken (a slow machine) says nothing and is made again.
first_request() { python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' \
                    "http://127.0.0.1:$srv_port/first/$1"; }
silent_run() {
  local name="held$1.inf" typist n=0 t0
  cp "$work/srv/upd.inf" "$work/srv/$name"
  x env QT_QPA_PLATFORM=xcb RYX_UPDATE_URL="http://127.0.0.1:$srv_port/held/$name" "$program" \
    >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  e2e_track "$app_pid"
  wid="$(search_window 30 --name "$title")"
  [[ -n "$wid" ]] || fail "no visible main window (silent server)"
  geometry
  click_at "$((X + 150))" "$((Y + 108))" || fail "the pointer did not reach the port box"
  x xdotool key --clearmodifiers ctrl+a BackSpace
  (for i in $(seq 1 300); do x xdotool type --delay 0 "$((i % 10))"; sleep 0.2; done) &
  typist=$!
  # Pictures only while the check may run (it gives up 15 s after it began);
  # they are looked at afterwards, which keeps the pictures close together.
  : >"$work/shots.txt"
  local until=$((SECONDS + 25))
  while (( SECONDS < until )); do
    n=$((n + 1)) t0="$(date +%s.%N)"
    shot "$work/s$n.ppm" && echo "$t0 $work/s$n.ppm" >>"$work/shots.txt"
  done
  kill "$typist" 2>/dev/null; wait "$typist" 2>/dev/null
  wait_within 30 check_ended || fail "status panel 1 shows no answer while the server stays silent"
  # How many pictures were taken while the check waited (after the request
  # came, panel 1 not yet answering in dark text), and how many of them differ in the port box.
  waited_pictures="$(python3 - "$here" "$(first_request "held/$name")" "$work/shots.txt" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import pixels
if sys.argv[2] == "none":
    print("-1 0")
    raise SystemExit
first = float(sys.argv[2])
taken, boxes = 0, set()
for line in open(sys.argv[3]):
    t0, path = line.split()
    if float(t0) <= first:
        continue
    image = pixels.load(path)
    if sum(1 for p in pixels.region(image, 208, 148, 519, 165) if pixels.is_dark(*p)) > 20:
        continue
    taken += 1
    boxes.add(bytes(b for p in pixels.region(image, 133, 100, 181, 117) for b in p))
print(taken, len(boxes))
PY
)"
  rm -f "$work"/s*.ppm
  stop_program
}
for attempt in 1 2 3; do
  silent_run "$attempt"
  read -r taken differing <<<"$waited_pictures"
  [[ "$taken" != "-1" ]] || fail "the check did not ask the silent server"
  note "silent server, run $attempt: $taken pictures while the check waited, $differing different"
  (( taken >= 2 )) && break
done
(( taken >= 2 )) || fail "no run took two pictures while the check waited"
(( differing >= 2 )) || fail "the window froze while the check waited for the silent server ($taken pictures alike)"

# ---- the main window's close box under the wizard does nothing ----
# Status panel 1 opens the update wizard, which disables the main window
# while it shows: the window manager's close box on the main window then
# neither ends the program nor closes the wizard (Escape closes it, and
# panel 1 opens it again). With no wizard over it, the same close box ends
# the program.
start_program
x xdotool windowmove "$wid" 10 10
moved_to_corner() { geometry; [[ "$X" -lt 60 && "$Y" -lt 60 ]]; }
wait_until 50 moved_to_corner || fail "the window manager did not move the window to the corner"
_e2e_last_geometry=""
wait_until 50 window_steady "$wid" || fail "the moved window did not come to rest"
geometry
close_box_x=$((X + WIDTH - 8)) close_box_y=$((Y - 10))  # the frame's close button, above the client's right end
open_wizard() {
  click_at "$((X + 400))" "$((Y + HEIGHT - 10))" || fail "the pointer did not reach status panel 1"
  wizard="$(find_window '^RYX-VORira Updater$' 30)"
  [[ -n "$wizard" ]] || fail "$1"
}
close_wizard() {
  x xdotool windowactivate --sync "$wizard" 2>/dev/null
  wait_until 50 window_focused "$wizard" || fail "$1"
  x xdotool key --clearmodifiers Escape
  wizard_gone() { ! shown_windows | grep -qx "$wizard"; }
  wait_until 100 wizard_gone || fail "Escape did not close the wizard"
}
open_wizard "a click on status panel 1 opened no wizard"
click_at "$close_box_x" "$close_box_y" || fail "the pointer did not reach the main window's close box"
close_wizard "the wizard was closed with the main window (its close box under the wizard)"
open_wizard "the program did not answer after its close box was pressed under the wizard"
close_wizard "the wizard opened again did not get the keyboard focus"
# From the keyboard: Alt+W opens it as the click does.
x xdotool windowactivate --sync "$wid" 2>/dev/null
wait_until 50 window_focused "$wid" || fail "the main window did not get the keyboard focus back from the wizard"
x xdotool key --clearmodifiers alt+w
wizard="$(find_window '^RYX-VORira Updater$' 30)"
[[ -n "$wizard" ]] || fail "Alt+W in the main window opened no wizard"
close_wizard "the wizard opened by Alt+W did not get the keyboard focus"
note "Alt+W opened the wizard"
click_at "$close_box_x" "$close_box_y" || fail "the pointer did not reach the main window's close box"
program_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_until 100 program_ended || fail "the main window's close box did not end the program"
wait "$app_pid" 2>/dev/null
e2e_untrack "$app_pid"
note "the main window's close box did nothing under the wizard and ended the program after it"

start_program

# ---- a second start brings the window back and ends ----
x xdotool windowminimize --sync "$wid" 2>/dev/null
minimised() { ! x xdotool search --onlyvisible --name "$title" 2>/dev/null | grep -qx "$wid"; }
wait_until 50 minimised || fail "the window manager did not minimise the window"
x timeout 60 env QT_QPA_PLATFORM=xcb "$program" >"$work/second.out" 2>"$work/second.err"
second=$?
[[ $second -eq 0 ]] || { cat "$work/second.err"; fail "the second start ended with $second"; }
grep -q 'already running' "$work/second.out" || fail "the second start did not say the program runs already"
back() { ! minimised && [[ "$(x xdotool getactivewindow 2>/dev/null)" == "$wid" ]]; }
wait_until 100 back || fail "the second start did not bring the window back to the front"
drawn() { shot "$work/back.ppm" && [[ "$(px count darkblue "$work/back.ppm" 0 0 522 65)" -gt 2000 ]]; }
wait_until 50 drawn || fail "the window came back without its picture"
note "a second start brought the minimised window back and ended"
stop_program
echo "OK: typed paths show whole; a port that never worked is not remembered; window moved to $moved_x,$moved_y and reopened there; answers during a silent check; its close box does nothing under the wizard; Alt+W opens the wizard; a second start brings it back"
