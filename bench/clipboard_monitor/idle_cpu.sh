#!/usr/bin/env bash
# Idle cost of the running program and of its web process: CPU time used over a window without copies, as a
# share of one core.
# Usage: idle_cpu.sh [QUORVANE_BINARY] [SECONDS]   (defaults: build/quorvane, 60)
set -uo pipefail
source "$(dirname "$0")/bench_session.sh"
program=$(realpath "${1:-build/quorvane}")
seconds=${2:-60}
skip_without Xvfb xdpyinfo sqlite3
trap session_cleanup EXIT
start_xvfb
start_program "$program"
sleep 2  # start-up and the page's first load are not idle time
web_pid=$(web_process_pid)

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
program_start=$(ticks "$program_pid")
web_start=$(ticks "$web_pid")
start_ns=$(date +%s%N)
sleep "$seconds"
program_used=$(($(ticks "$program_pid") - program_start))
web_used=$(($(ticks "$web_pid") - web_start))
wall_ns=$(($(date +%s%N) - start_ns))
echo "idle CPU over $seconds s ($(basename "$program"), Xvfb $DISPLAY)"
for line in "program $program_used" "web process $web_used"; do
  awk -v name="${line% *}" -v t="${line##* }" -v hz="$hz" -v ns="$wall_ns" \
    'BEGIN { cpu = t / hz; wall = ns / 1e9; printf "%-12s %.3f s over %.1f s = %.3f %% of one core\n", name, cpu, wall, 100 * cpu / wall }'
done
