#!/usr/bin/env bash
# End-to-end check of what the main window draws, at 96 PPI and at 144 PPI
# (the toolkit's scale 1.5), under Xvfb, with no update server to reach:
#  - the start-up check shows no box: only status panel 1 speaks, and the
#    update log says why;
#  - the "Port:" label shows the group box behind it (no box of a colour of
#    its own);
#  - the port box, once clicked, blinks a text caret: two pictures a blink
#    apart differ by a line one pixel wide and a line of text high;
#  - the group box's caption "Serial Port" is drawn alike at both scales:
#    each word keeps its share of the ink (at 1.5 no word comes out bold).
#   program_look_xvfb.sh <ryxupdater>
# Exit 77 (skipped) only when a tool is missing or Xvfb cannot start.
set -u
program="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo import python3 timeout
e2e_begin
fail() {
  echo "FAIL: $*"
  for f in app.out app.err; do [[ -s "$work/$f" ]] && { echo "--- $f"; tail -n 30 "$work/$f"; }; done
  exit 1
}
start_xvfb
export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
closed_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
px() { python3 "$here/pixels.py" "$@"; }
shot() { x timeout 20 import -window "$wid" -depth 8 "ppm:$1" 2>>"$work/import.err"; }
title='^RYX-VORira UPDATE   ver: 1\.0\.0\.7$'

# Runs the checks at scale $1 (the fraction $2/$3); leaves the caption's ink
# per word in serial_mass and port_mass.
look_at_scale() {
  local scale="$1" num="$2" den="$3"
  # Logical coordinates of the window (96 PPI) to pixels on the screen: times num/den.
  s() { echo $(( ($1 * num + den / 2) / den )); }
  export HOME="$work/home-$scale"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_STATE_HOME="$HOME/.local/state" XDG_RUNTIME_DIR="$work/run-$scale"
  export TMPDIR="$HOME/tmp"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$TMPDIR"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  # Started as a plain command, so that $! is the program itself (ended below).
  DISPLAY="$display" env QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR="$scale" RYX_UPDATE_URL="http://127.0.0.1:$closed_port/upd.inf" \
    "$program" >"$work/app.out" 2>"$work/app.err" &
  app_pid=$!
  e2e_track "$app_pid"
  wid="$(find_window "$title" 30)"
  [[ -n "$wid" ]] || fail "scale $scale: no visible main window"

  # Panel 1 (208,146 to the right edge; inside its frame) answers the check
  # in its dark text (while the check runs it says so in grey).
  # The log gets the failure's reason before panel 1 changes: wait for the
  # line first, so that text panel 1 showed before the check is not taken
  # for its answer.
  local log="$XDG_STATE_HOME/RyxUpdater/WUPDATE.LOG"
  logged() { grep -q 'Update check at start-up failed: ' "$log" 2>/dev/null; }
  wait_within 120 logged || fail "scale $scale: the update log does not say why the check failed"
  answered() { shot "$work/w.ppm" && [[ "$(px count dark "$work/w.ppm" "$(s 210)" "$(s 149)" "$(s 518)" "$(s 164)")" -gt 20 ]]; }
  wait_within 60 answered || fail "scale $scale: status panel 1 shows no answer of the start-up check"
  # Every window that shows with a title: the main window alone (a message
  # box has one, "Error" for instance).
  local titles w
  titles="$(for w in $(shown_windows); do x xdotool getwindowname "$w" 2>/dev/null; done | grep -v '^$' | sort -u)"
  [[ "$(grep -c . <<<"$titles")" -eq 1 ]] || fail "scale $scale: windows show after the check (a box of it?): $(paste -sd, <<<"$titles")"
  note "scale $scale: the check answered in panel 1, no box"

  # The label "Port:" (group box 85,75; label 9,26, about 24 x 13) shows the
  # group box's own colour round its letters.
  local ground label_area near
  ground="$(px pixel "$work/w.ppm" "$(s 105)" "$(s 124)" | tr ' ' ,)"
  label_area=$(( ($(s 118) - $(s 95)) * ($(s 113) - $(s 102)) ))
  near="$(px near "$ground" "$work/w.ppm" "$(s 95)" "$(s 102)" "$(s 118)" "$(s 113)")"
  (( near * 2 >= label_area )) ||
    fail "scale $scale: only $near of $label_area pixels round 'Port:' show the group box's colour $ground"
  note "scale $scale: the label shows the group box (${near}/${label_area} pixels)"

  # The group box's caption: ink of "Serial" and of "Port".
  serial_mass="$(px mass "$work/w.ppm" "$(s 86)" "$(s 75)" "$(s 111)" "$(s 90)")"
  port_mass="$(px mass "$work/w.ppm" "$(s 112)" "$(s 75)" "$(s 135)" "$(s 90)")"

  # The port box (group box 85,75; box 46,23, 75 x 21): a click in its edit
  # part gives it the focus; its caret blinks there.
  eval "$(x xdotool getwindowgeometry --shell "$wid")"
  click_at "$((X + $(s 150)))" "$((Y + $(s 108)))" || fail "scale $scale: the pointer did not reach the port box"
  local x0 y0 x1 y1 first="" now _ found=""
  x0="$(s 133)" y0="$(s 100)" x1="$(s 187)" y1="$(s 117)"
  for _ in $(seq 1 60); do
    shot "$work/edit.ppm" || continue
    now="$(px hash "$work/edit.ppm" "$x0" "$y0" "$x1" "$y1")"
    if [[ -z "$first" ]]; then
      first="$now"; cp "$work/edit.ppm" "$work/edit-first.ppm"
    elif [[ "$now" != "$first" ]]; then
      found=1; break
    fi
    sleep 0.1
  done
  [[ -n "$found" ]] || fail "scale $scale: the port box shows no blinking caret"
  local diff count dx0 dy0 dx1 dy1
  diff="$(px diff "$work/edit-first.ppm" "$work/edit.ppm" "$x0" "$y0" "$x1" "$y1")"
  read -r count dx0 dy0 dx1 dy1 <<<"$diff"
  (( dx1 - dx0 <= 2 && dy1 - dy0 + 1 >= $(s 9) && count <= $(s 40) )) ||
    fail "scale $scale: what blinks in the port box is no caret ($count pixels in $dx0,$dy0 .. $dx1,$dy1)"
  note "scale $scale: the caret blinks ($count pixels, column $dx0, rows $dy0..$dy1)"

  kill "$app_pid"; wait "$app_pid" 2>/dev/null; e2e_untrack "$app_pid"
}

look_at_scale 1 1 1
serial96=$serial_mass port96=$port_mass
look_at_scale 1.5 3 2
# The same drawing scaled: each word keeps its share of the ink (within a tenth).
python3 - "$serial96" "$port96" "$serial_mass" "$port_mass" <<'PY' || fail "the caption is not drawn alike at 1.5: $serial96/$port96 at 96 PPI, $serial_mass/$port_mass at 144"
import sys
s96, p96, s144, p144 = map(float, sys.argv[1:5])
share96, share144 = s96 / (s96 + p96), s144 / (s144 + p144)
print("share of 'Serial' in the caption's ink: %.3f at 96 PPI, %.3f at 144" % (share96, share144))
sys.exit(0 if abs(share144 - share96) <= 0.1 * share96 else 1)
PY
echo "OK: at 96 and 144 PPI no box at start, the label shows its group box, the caret blinks, the caption is drawn alike"
