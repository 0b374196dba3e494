#!/usr/bin/env bash
# Runs each shelf display test in its own process (one program per process) on a private Xvfb display with
# openbox and a private HOME; with QUORVANE_TEST_COMPOSITOR=1 also with xcompmgr, a compositing manager.
# Usage: shelf_display_test.sh <test executable> <gtest filter>
set -uo pipefail
here="$(cd "$(dirname "$0")/../integration" && pwd)"
source "$here/xvfb_session.sh"
binary="${1:?usage: shelf_display_test.sh <test executable> <gtest filter>}"
filter="${2:?usage: shelf_display_test.sh <test executable> <gtest filter>}"
skip_without Xvfb xdpyinfo xprop xmessage openbox
trap session_cleanup EXIT
start_xvfb
make_home
start_window_manager
if [[ "${QUORVANE_TEST_COMPOSITOR:-0}" == 1 ]]; then
  skip_without xcompmgr
  xcompmgr >/dev/null 2>&1 &
  session_pids+=($!)
fi
"$binary" --gtest_filter="$filter"
