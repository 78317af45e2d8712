#!/usr/bin/env bash
# End-to-end check of the tab row's right end under a window manager: a
# ribbon whose tabs more than fill the row, with the help and the
# expand/collapse buttons at its end. The last tab the row shows ends before
# the expand/collapse button; a click on the very end of that tab chooses
# it and leaves the ribbon expanded; on the screen the chosen tab's face
# shows in the tab and none of it in the button's square.
#   ribbon_row_end_xvfb.sh <demo-executable>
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
last() { grep -E "^$1( |$)" "$out" 2>/dev/null | tail -n1; }
has_line() { grep -q -E -- "$1" "$out" 2>/dev/null; }
fail() { echo "FAIL: $*"; echo "--- demo output"; cat "$out"; echo "--- demo errors"; tail -n 20 "$work/err.txt"; exit 1; }
pixels() { python3 "$here/pixels.py" "$@"; }
grab() { x timeout 20 import -window root -depth 8 "ppm:$work/screen.ppm" 2>>"$work/import.err"; }

for key in EXPANDBTN LASTTAB AREA 'EXPANDED 1'; do
  wait_until 100 has_line "^$key" || fail "the demo did not tell $key"
done
read -r _ ex ey ew eh <<<"$(last EXPANDBTN)"
read -r _ li lx ly lw lh <<<"$(last LASTTAB)"
read -r _ ax ay aw ah <<<"$(last AREA)"
(( lx + lw <= ex - 2 )) || fail "the last tab ($lx + $lw) reaches under the expand/collapse button at $ex"
note "last tab $li ends at $((lx + lw)), the button starts at $ex"

# A click on the very end of the last tab that shows.
click_at $((lx + lw - 2)) $((ly + lh / 2)) || fail "the pointer did not reach the last tab's end"
wait_until 50 has_line "^ACTIVE $li\$" || fail "the click at the last tab's end did not choose it: $(last ACTIVE)"
[[ "$(last EXPANDED)" == "EXPANDED 1" ]] || fail "the click at the last tab's end folded the ribbon"
read -r _ li lx ly lw lh <<<"$(last LASTTAB)"

# On the screen: the chosen tab shows its face (the focused tab's hot
# colour), and none of it shows in the expand/collapse button's square
# (a tab running under the transparent button would show through it).
seen=""
row_end_drawn() {
  local face bare inside tabface r g b
  grab || return 1
  face="$(pixels pixel "$work/screen.ppm" $((lx + 4)) $((ly + lh - 6)))"
  bare="$(pixels pixel "$work/screen.ppm" $((ax + 20)) $((ly + lh - 6)))"
  read -r r g b <<<"$face"
  tabface="$(pixels near "$r,$g,$b" "$work/screen.ppm" "$lx" "$ly" $((lx + lw)) $((ly + lh)))"
  inside="$(pixels near "$r,$g,$b" "$work/screen.ppm" "$ex" "$ey" $((ex + ew)) $((ey + eh)))"
  seen="face $face (background $bare): $tabface in the tab, $inside in the button"
  [[ "$face" != "$bare" ]] && (( tabface >= 100 && inside == 0 ))
}
wait_within 15 row_end_drawn || fail "the tab's face at the row end: $seen"
note "$seen"
echo "PASS"
