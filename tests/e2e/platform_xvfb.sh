#!/usr/bin/env bash
# Tests of the platform suite run on an X display (a private Xvfb server, no
# window manager unless asked) rather than headless: where the toolkit holds
# a real window's geometry to its own rules (size hints), or a window manager
# decides which window is active, what the tests expect of the form must
# still hold.
#   platform_xvfb.sh <platform_tests> <gtest filter> [wm]
# Exit 77 (skipped) when Xvfb cannot start or a tool is missing.
set -u
suite="$1"
filter="$2"
manager="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=xvfb_lib.sh
source "$here/xvfb_lib.sh"
require_tools Xvfb xdpyinfo
e2e_begin
start_xvfb
if [[ "$manager" == wm ]]; then
  require_tools openbox xprop
  start_window_manager
fi

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
x env QT_QPA_PLATFORM=xcb "$suite" --gtest_filter="$filter"
