#!/usr/bin/env bash
# Start-up time of the program under Xvfb: from process start to the shell's Ready run event and to the first
# answered command of the page, over N cold starts (a new data folder each time) and N warm starts (the same data
# folder and web caches again). The program prints its timestamps when QUORVANE_TRACE_STARTUP=1.
# Usage: startup_bench.sh <quorvane executable> [N]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"

program="${1:?usage: startup_bench.sh <quorvane executable> [N]}"
runs="${2:-5}"
skip_without Xvfb xdpyinfo
trap session_cleanup EXIT
start_xvfb

# One start: prints "<ms to ready> <ms to first command>", or "timeout".
one_start() {
  local log="$1/trace.log" start_ns ready first
  start_ns=$(date +%s%N)
  QUORVANE_TRACE_STARTUP=1 "$program" >/dev/null 2>"$log" &
  local pid=$!
  for _ in $(seq 300); do
    if grep -q '^quorvane_trace first_command ' "$log" 2>/dev/null; then break; fi
    sleep 0.02
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  ready=$(awk '$1 == "quorvane_trace" && $2 == "ready" {print $3; exit}' "$log")
  first=$(awk '$1 == "quorvane_trace" && $2 == "first_command" {print $4; exit}' "$log")
  if [[ -z "$ready" || -z "$first" ]]; then
    echo timeout
    return
  fi
  echo "$(( (ready - start_ns) / 1000 )) $(( (first - start_ns) / 1000 ))"
}

summarise() {
  sort -n | awk -v name="$1" '{v[NR] = $1 / 1000; s += v[NR]} END {
    if (NR == 0) { printf "%-28s no successful start\n", name; exit }
    printf "%-28s n=%d  min %7.1f ms  median %7.1f ms  mean %7.1f ms  max %7.1f ms\n",
           name, NR, v[1], v[int((NR + 1) / 2)], s / NR, v[NR] }'
}

cold=() warm=()
for i in $(seq "$runs"); do
  make_home "$(mktemp -d /tmp/quorvane-bench.XXXXXX)"
  cold+=("$(one_start "$session_root")")
  warm+=("$(one_start "$session_root")")
  rm -rf "$session_root"
  session_root=""
done

echo "start-up over $runs runs ($(basename "$program"), Xvfb $DISPLAY)"
printf '%s\n' "${cold[@]}" | grep -v timeout | awk '{print $1}' | summarise "cold: start -> Ready"
printf '%s\n' "${cold[@]}" | grep -v timeout | awk '{print $2}' | summarise "cold: start -> first answer"
printf '%s\n' "${warm[@]}" | grep -v timeout | awk '{print $1}' | summarise "warm: start -> Ready"
printf '%s\n' "${warm[@]}" | grep -v timeout | awk '{print $2}' | summarise "warm: start -> first answer"
timeouts=$(printf '%s\n' "${cold[@]}" "${warm[@]}" | grep -c timeout)
if [[ "$timeouts" != 0 ]]; then echo "starts that did not answer within 6 s: $timeouts"; fi
