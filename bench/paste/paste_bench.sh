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
start_window_manager
"$binary" "$target"
