#!/usr/bin/env bash
# The shelf of the running program under Xvfb (openbox, xcompmgr), as a user meets it:
#   opening: from the Alt+Shift+V key press reaching the X server to the shelf window being viewable and to the
#            page receiving "shelf-open" (its listener's wall-clock time, read through the web inspector), median
#            of N openings.
# The idle program, the hover thread running, is measured by bench/app/idle_cpu.sh.
# Usage: bench/shelf/shelf_bench.sh <quorvane executable> <shelf_open_probe executable> [N]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"
program="${1:?usage: shelf_bench.sh <quorvane executable> <shelf_open_probe executable> [N]}"
probe="${2:?usage: shelf_bench.sh <quorvane executable> <shelf_open_probe executable> [N]}"
runs="${3:-20}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3
require_qinvoke
trap session_cleanup EXIT
start_xvfb
make_home
start_desktop

start_program "$program"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up"
q complete_onboarding >/dev/null || fail "onboarding could not be completed"
q hide_shelf >/dev/null
wait_for 10 eval '! shelf_window_visible' || fail "the shelf did not hide"
shelf=$(xdotool search --name '^Quorvane$' | while read -r id; do
  [[ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" == 1100 ]] && echo "$id"
done | head -n 1)
[[ -n "$shelf" ]] || fail "the shelf window was not found"
q --eval 'window.__opened = []; __QUORVANE_SHELL__.listen("shelf-open", () => __opened.push(performance.timeOrigin + performance.now())); true' >/dev/null ||
  fail "the page listener could not be installed"

viewable_ms=()
page_ms=()
for run in $(seq 1 "$runs"); do
  read -r pressed viewable < <("$probe" "$shelf") || fail "opening $run was not measured"
  wait_for 10 page_is "__opened.length >= $run" || fail "the page did not receive shelf-open $run"
  page=$(q --eval "__opened[$((run - 1))]")
  viewable_ms+=("$(awk -v a="$pressed" -v b="$viewable" 'BEGIN { printf "%.1f", (b - a) / 1000 }')")
  page_ms+=("$(awk -v a="$pressed" -v b="$page" 'BEGIN { printf "%.1f", b - a / 1000 }')")
  sleep 0.3
  xdotool key --clearmodifiers alt+shift+v
  wait_for 10 eval '! shelf_window_visible' || fail "the shelf did not close after opening $run"
  sleep 0.3
done
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "opening over $runs presses of Alt+Shift+V (Xvfb $DISPLAY, openbox, xcompmgr):"
echo "  key press to window viewable: median $(median "${viewable_ms[@]}") ms (runs: ${viewable_ms[*]})"
echo "  key press to page receiving shelf-open: median $(median "${page_ms[@]}") ms (runs: ${page_ms[*]})"

