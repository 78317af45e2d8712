#!/usr/bin/env bash
# End-to-end check of the update wizard by keyboard, in a real X11 window
# under a window manager, asserting on what is drawn:
#  1. Enter walks the wizard through start, report, components and the last
#     page, each time pressing the page's button, which shows a dotted focus
#     rectangle once Alt was pressed (none before); the files are then in
#     place.
#  2. Against a server that stays silent, the start step shows text on the
#     report page and a "Cancel" button while it connects; Escape (then, in
#     further runs, a click on that button, and the window manager's close by
#     Alt+F4) closes the wizard while the server is still silent.
#  3. With a licence: the licence page arrives with the focus on "I Accept"
#     (its dotted rectangle goes when Shift+Tab takes the focus to the text
#     and comes back with Tab), unchosen; Space chooses it and Enter goes on
#     to the components, the download and the last page.
#   wizard_keys_xvfb.sh <wizard-demo> <webupdate_servers.py>
# Exit 77 (skipped) only when a tool is missing or Xvfb cannot start.
set -u
demo="$1"
servers="$2"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdotool xdpyinfo xprop openbox import python3 openssl
e2e_begin
start_xvfb
start_window_manager

serve_two_file_update "$servers" files
base="$site"
printf 'first file\n' >"$work/srv/one.bin"
printf 'second file\n' >"$work/srv/two.bin"

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export no_proxy=127.0.0.1 NO_PROXY=127.0.0.1
export TMPDIR="$work"
failed() { echo "FAIL: $*"; cat "$work/out.txt" "$work/err.txt" 2>/dev/null; exit 1; }
px() { python3 "$here/pixels.py" "$@"; }
requests() { python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' \
               "$base/count/$1"; }

start_demo() {
  : >"$work/out.txt"
  x env QT_QPA_PLATFORM=xcb "$demo" --url "$1" --timeout-ms 240000 >"$work/out.txt" 2>"$work/err.txt" &
  demo_pid=$!
  e2e_track "$demo_pid"
  pos="$(wait_for_line "$work/out.txt" '^BUTTON ' 150)" || failed "the wizard did not show"
  wid="$(find_window '^Update wizard demo$' 20)"
  [[ -n "$wid" ]] || failed "no visible window named 'Update wizard demo'"
  read -r _ bx by <<<"$pos"
  x xdotool windowactivate --sync "$wid" 2>/dev/null
  wait_until 50 window_focused "$wid" || failed "the wizard did not get the keyboard focus"
}
demo_closed() {
  wait_for_line "$work/out.txt" '^CLOSED$' 300 >/dev/null || failed "the wizard did not close"
  wait "$demo_pid"; local status=$?; e2e_untrack "$demo_pid"
  [[ $status -eq 0 ]] || failed "demo ended with $status"
}
# The page's button (91 x 25, its centre at bx,by on the screen), relative
# to the wizard's window, and a picture of the window.
button_box() {
  local X Y _
  read -r X Y _ _ <<<"$(client_geometry "$wid")"
  bl=$((bx - X - 45)) bt=$((by - Y - 12))
}
shot() { x timeout 20 import -window "$wid" -depth 8 "ppm:$1" 2>>"$work/import.err"; }
# Ink in the band just inside the button's edge (rows 2 to 5 from its top
# and bottom, columns 2 to 5 from its sides, away from the centred text):
# the dotted focus rectangle, if one is drawn.
focus_ink() {
  shot "$work/b.ppm" || return 1
  echo $(( $(px count ink "$work/b.ppm" $((bl + 8)) $((bt + 2)) $((bl + 83)) $((bt + 6))) +
           $(px count ink "$work/b.ppm" $((bl + 2)) $((bt + 8)) $((bl + 6)) $((bt + 18))) ))
}
focus_shown() { [[ "$(focus_ink)" -ge 20 ]]; }
press_on_page() {
  wait_for_line "$work/out.txt" "^PAGE $1\$" 300 >/dev/null || failed "waited for page $1"
  button_box
  wait_within 30 focus_shown || failed "page $1: no focus rectangle on its button (ink $(focus_ink))"
  note "page $1: the focused button shows it"
  x xdotool key --clearmodifiers Return
}

# ---- 1: Enter presses the page's button ----
start_demo "$base/files/upd.inf"
# Until the keyboard is used in the window its focus rectangles are hidden
# (the desktop's default); Alt shows them, and they stay from then on.
wait_for_line "$work/out.txt" '^PAGE TabSheet1$' 300 >/dev/null || failed "waited for page TabSheet1"
button_box
caption_drawn() {
  shot "$work/s.ppm" && [[ "$(px count ink "$work/s.ppm" $((bl + 10)) $((bt + 7)) $((bl + 81)) $((bt + 20)))" -gt 20 ]]
}
wait_within 30 caption_drawn || failed "page TabSheet1: the button is not drawn"
ink="$(focus_ink)"
[[ "$ink" -lt 5 ]] || failed "page TabSheet1: a focus rectangle before the keyboard was used (ink $ink)"
x xdotool key --clearmodifiers alt
press_on_page TabSheet1   # Start
press_on_page TabSheet2   # Get update
press_on_page TabSheet5   # Next: download the two files
press_on_page TabSheet7   # Exit: nothing to restart
demo_closed
if [[ "$(cat "$work/app/one.bin" 2>/dev/null)" != "first file" || "$(cat "$work/app/two.bin" 2>/dev/null)" != "second file" ]]; then
  ls -la "$work/app"; failed "the files were not placed"
fi

# ---- 2: a silent server: connecting shows itself, and Cancel ends it ----
for way in Escape click close; do
  start_demo "$base/held/upd-$way.inf"
  x xdotool key --clearmodifiers Return   # Start
  wait_for_line "$work/out.txt" '^CONNECTING$' 300 >/dev/null || failed "$way: the wizard did not say that it connects"
  held() { [[ "$(requests "held/upd-$way.inf" 2>/dev/null)" -ge 1 ]]; }
  wait_within 30 held || failed "$way: the server got no request"
  button_box
  # The report page's text (the page at 140,12 of the window, its label at
  # 0,16 of the page) and the button's caption are drawn while it waits.
  connecting_drawn() {
    shot "$work/c.ppm" &&
      [[ "$(px count ink "$work/c.ppm" 140 28 440 60)" -gt 40 &&
         "$(px count ink "$work/c.ppm" $((bl + 10)) $((bt + 6)) $((bl + 81)) $((bt + 20)))" -gt 20 ]]
  }
  wait_within 30 connecting_drawn || failed "$way: the report page shows nothing while it connects"
  case $way in
    Escape) x xdotool key --clearmodifiers Escape ;;
    click) click_at "$bx" "$by" ;;
    close) x xdotool key --clearmodifiers alt+F4 ;;
  esac
  demo_closed
  grep -q '^PAGE TabSheet2$' "$work/out.txt" && failed "$way: the wizard went on to a report"
  note "$way: connecting shown, the wizard closed while the server was silent"
done
# ---- 3: a licence by keyboard ----
{ cat "$work/srv/upd.inf"; printf '[eula]\nfile=%s/files/eula.txt\n' "$base"; } >"$work/srv/upd-eula.inf"
printf 'Terms of use\n' >"$work/srv/eula.txt"
rm -f "$work/app/one.bin" "$work/app/two.bin"
start_demo "$base/files/upd-eula.inf"
wait_for_line "$work/out.txt" '^PAGE TabSheet1$' 300 >/dev/null || failed "licence: waited for page TabSheet1"
x xdotool key --clearmodifiers alt
press_on_page TabSheet1   # Start
press_on_page TabSheet2   # Get update: the licence
accept="$(wait_for_line "$work/out.txt" '^ACCEPT ' 300)" || failed "licence: the licence page did not show"
wait_for_line "$work/out.txt" '^PAGE TabSheet4$' 300 >/dev/null || failed "licence: waited for page TabSheet4"
read -r _ a0 at0 a1 at1 <<<"$accept"
read -r wx wy _ _ <<<"$(client_geometry "$wid")"
# "I Accept" relative to the window: its round mark at the left (16 pixels),
# its caption (and the focus rectangle round it) to the right of that.
al=$((a0 - wx)) at=$((at0 - wy)) ar=$((a1 - wx)) ab=$((at1 - wy))
choice_hash() { shot "$work/a.ppm" && px hash "$work/a.ppm" "$al" "$at" "$ar" "$ab"; }
mark_hash() { shot "$work/m.ppm" && px hash "$work/m.ppm" "$al" "$at" "$((al + 16))" "$ab"; }
choice_ink() { shot "$work/a.ppm" && px count ink "$work/a.ppm" "$((al + 16))" "$at" "$ar" "$ab"; }
# The page drawn whole: the same picture of the choice twice in a row.
steady_choice() { local h; h="$(choice_hash)" && [[ -n "$h" && "$h" == "$(choice_hash)" ]]; }
wait_within 30 steady_choice || failed "licence: the choice is not drawn"
arrival_ink="$(choice_ink)" arrival_mark="$(mark_hash)"
x xdotool key --clearmodifiers shift+Tab   # the focus goes to the licence text
lost_focus() { [[ "$(choice_ink)" -lt "$arrival_ink" ]]; }
wait_within 30 lost_focus ||
  failed "licence: \"I Accept\" had no focus rectangle on arrival (ink $arrival_ink, the same with the focus on the text)"
away_ink="$(choice_ink)"
x xdotool key --clearmodifiers Tab   # back to "I Accept"
regained() { [[ "$(choice_ink)" -eq "$arrival_ink" ]]; }
wait_within 30 regained || failed "licence: Tab did not bring the focus back to \"I Accept\" (ink $(choice_ink), on arrival $arrival_ink)"
note "licence: \"I Accept\" had the focus on arrival (ink $arrival_ink, $away_ink without it)"
[[ "$(mark_hash)" == "$arrival_mark" ]] || failed "licence: the choice changed without a key for it"
x xdotool key --clearmodifiers space   # I Accept
chosen() { [[ "$(mark_hash)" != "$arrival_mark" ]]; }
wait_within 30 chosen || failed "licence: Space did not choose \"I Accept\""
x xdotool key --clearmodifiers Return   # Next: the components
press_on_page TabSheet5   # Next: download the two files
press_on_page TabSheet7   # Exit: nothing to restart
demo_closed
if [[ "$(cat "$work/app/one.bin" 2>/dev/null)" != "first file" || "$(cat "$work/app/two.bin" 2>/dev/null)" != "second file" ]]; then
  ls -la "$work/app"; failed "licence: the files were not placed"
fi
note "licence: accepted by Space, the update ran by Enter"
echo "OK: wizard driven by Enter with focus rectangles shown; connecting shown and cancelled by Escape, by its button and by the window manager's close; a licence page that arrives with the focus on its choice"
