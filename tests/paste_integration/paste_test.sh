#!/usr/bin/env bash
# Runs the paste integration test on a private Xvfb display with openbox and a private HOME.
# Usage: paste_test.sh <test executable> <paste_target executable>
set -uo pipefail
here="$(cd "$(dirname "$0")/../integration" && pwd)"
source "$here/xvfb_session.sh"
binary="${1:?usage: paste_test.sh <test executable> <paste_target executable>}"
target="${2:?usage: paste_test.sh <test executable> <paste_target executable>}"
skip_without Xvfb xdpyinfo xdotool xclip xprop openbox
trap session_cleanup EXIT
start_xvfb
make_home
start_window_manager
"$binary" "$target"
