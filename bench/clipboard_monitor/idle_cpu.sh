#!/usr/bin/env bash
# Idle cost of the running program: CPU time used over a window without copies, as a share of one core.
# Usage: idle_cpu.sh [QUORVANE_BINARY] [SECONDS]   (defaults: build/quorvane, 60)
set -euo pipefail
quorvane=${1:-build/quorvane}
seconds=${2:-60}
work=$(mktemp -d /tmp/quorvane-idle-XXXXXX)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; wait 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkfifo "$work/displayfd"
exec 3<>"$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
read -r -t 10 display_number <&3
export DISPLAY=:$display_number
"$quorvane" >"$work/out.log" 2>&1 &
pid=$!
pids+=($pid)
sleep 5  # start-up and the page's first load are not idle time

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
start_ticks=$(ticks "$pid")
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(ticks "$pid")
end_ns=$(date +%s%N)
awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
  'BEGIN { cpu = t / hz; wall = ns / 1e9; printf "idle CPU: %.3f s over %.1f s = %.3f %% of one core\n", cpu, wall, 100 * cpu / wall }'
