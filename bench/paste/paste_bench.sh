#!/usr/bin/env bash
# Runs the paste benchmark on a private Xvfb display with openbox and a private HOME.
# Usage: paste_bench.sh <paste_bench executable> <paste_target executable>
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/integration/xvfb_session.sh"
binary="${1:?usage: paste_bench.sh <paste_bench executable> <paste_target executable>}"
target="${2:?usage: paste_bench.sh <paste_bench executable> <paste_target executable>}"
skip_without Xvfb xdpyinfo xdotool xprop openbox
trap session_cleanup EXIT
start_xvfb
make_home
openbox --sm-disable >/dev/null 2>&1 &
session_pids+=($!)
wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
"$binary" "$target"
