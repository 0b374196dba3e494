#!/usr/bin/env bash
# Start-up time of the program under Xvfb, from process start to each traced milestone: entry into the program,
# the application context built, the shell built, set-up done, the shell's Ready run event, and the first command
# of the page answered. N cold starts (a new data folder and web caches each time) and N warm starts (the same
# folder again). The program prints its timestamps when QUORVANE_TRACE_STARTUP=1.
# Usage: startup_bench.sh <quorvane executable> [N]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"

program="${1:?usage: startup_bench.sh <quorvane executable> [N]}"
runs="${2:-5}"
skip_without Xvfb xdpyinfo
trap session_cleanup EXIT
start_xvfb

milestones=(process context_built app_built setup_done ready first_command)
results="$(mktemp /tmp/quorvane-bench-results.XXXXXX)"

# One start: appends "<kind> <milestone> <microseconds since start>" lines to $results.
one_start() {
  local kind="$1" log="$2/trace.log" start_ns
  start_ns=$(date +%s%N)
  QUORVANE_TRACE_STARTUP=1 "$program" >/dev/null 2>"$log" &
  local pid=$!
  for _ in $(seq 300); do
    if grep -q '^quorvane_trace first_command ' "$log" 2>/dev/null; then break; fi
    sleep 0.02
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  if ! grep -q '^quorvane_trace first_command ' "$log"; then
    echo "$kind timeout 0" >>"$results"
    return
  fi
  awk -v kind="$kind" -v start="$start_ns" '$1 == "quorvane_trace" {
      printf "%s %s %d\n", kind, $2, ($NF - start) / 1000 }' "$log" >>"$results"
}

for _ in $(seq "$runs"); do
  make_home "$(mktemp -d /tmp/quorvane-bench.XXXXXX)"
  one_start cold "$session_root"
  one_start warm "$session_root"
  remove_tree "$session_root"
  session_root=""
done

echo "start-up over $runs cold and $runs warm starts ($(basename "$program"), Xvfb $DISPLAY); ms from process start"
for kind in cold warm; do
  for milestone in "${milestones[@]}"; do
    awk -v kind="$kind" -v m="$milestone" '$1 == kind && $2 == m {print $3}' "$results" | sort -n |
      awk -v name="$kind: $milestone" '{v[NR] = $1 / 1000; s += v[NR]} END {
        if (NR == 0) { printf "%-26s no value\n", name; exit }
        printf "%-26s n=%-3d min %7.1f  median %7.1f  mean %7.1f  max %7.1f\n",
               name, NR, v[1], v[int((NR + 1) / 2)], s / NR, v[NR] }'
  done
done
timeouts=$(grep -c ' timeout ' "$results")
if [[ "$timeouts" != 0 ]]; then echo "starts without an answered command within 6 s: $timeouts"; fi
rm -f "$results"
