#!/usr/bin/env bash
# Runs the window-command test binary on a private Xvfb display with a private HOME.
# Usage: window_commands_test.sh <test executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
binary="${1:?usage: window_commands_test.sh <test executable>}"
skip_without Xvfb xdpyinfo
trap session_cleanup EXIT
start_xvfb
make_home
"$binary"
