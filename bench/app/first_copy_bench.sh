#!/usr/bin/env bash
# Exec to the first stored copy, under Xvfb with openbox: N starts on a store whose onboarding is done; during each
# start a new text is copied every 10 ms, and the figure is the time from exec to the creation time of the first
# row stored. The program's start milestones (QUORVANE_TRACE_STARTUP=1) show where the time goes: the monitor
# begins to watch the clipboard when set-up is done. The machine may be shared: medians.
# Usage: first_copy_bench.sh <quorvane executable> [N]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"

program="${1:?usage: first_copy_bench.sh <quorvane executable> [N]}"
runs="${2:-5}"
skip_without Xvfb xdpyinfo xprop xclip openbox sqlite3 python3
require_qinvoke
trap session_cleanup EXIT
start_xvfb
make_home
start_window_manager

start_program_onboarded "$program"
stop_program

results="$session_root/results"
for run in $(seq "$runs"); do
  sql "DELETE FROM clipboard_items;"
  trace="$session_root/trace-$run.log"
  exec_ms=$(date +%s%3N)
  QUORVANE_TRACE_STARTUP=1 "$program" >/dev/null 2>"$trace" &
  app_pid=$!
  session_pids+=("$app_pid")
  for i in $(seq 400); do
    printf 'first-%s-%s' "$run" "$i" | xclip -selection clipboard -i >/dev/null 2>&1
    sleep 0.01
    if ((i % 5 == 0)) && [[ "$(sql "SELECT COUNT(*) FROM clipboard_items" 2>/dev/null)" != 0 ]]; then break; fi
  done
  first=$(sql "SELECT created_at FROM clipboard_items ORDER BY created_at LIMIT 1")
  setup_ns=$(awk '$1 == "quorvane_trace" && $2 == "setup_done" {print $NF}' "$trace")
  python3 - "$exec_ms" "$first" "${setup_ns:-0}" >>"$results" <<'PY'
import datetime, sys
exec_ms = int(sys.argv[1])
stored = datetime.datetime.strptime(sys.argv[2], "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)
setup = int(sys.argv[3]) / 1e6
print(f"{stored.timestamp() * 1000 - exec_ms:.0f} {setup - exec_ms if setup else -1:.0f}")
PY
  stop_program
done
echo "exec -> first copy stored over $runs warm starts ($(basename "$program"), Xvfb $DISPLAY; shared machine)"
sort -n -k1 "$results" | awk '{v[NR] = $1; s[NR] = $2} END {
  printf "first copy stored: min %d  median %d  max %d ms\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
sort -n -k2 "$results" | awk '{v[NR] = $2} END {
  printf "monitor watching (set-up done): min %d  median %d  max %d ms\n", v[1], v[int((NR + 1) / 2)], v[NR] }'
