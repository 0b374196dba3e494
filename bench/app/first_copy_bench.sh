#!/usr/bin/env bash
# Exec to the first stored copy, under Xvfb with openbox: N starts on a store whose onboarding is done; during each
# start a new text is copied every 10 ms. Two figures: exec to the creation time of the first row stored, and exec
# to the moment the first captured copy was made (the one figure CopyQ, which keeps no times, gives as well). The
# program's start milestones (QUORVANE_TRACE_STARTUP=1) show where the time goes. When CopyQ is installed its
# starts are interleaved with the program's, on a display of its own (QUORVANE_BENCH_COPYQ=install installs it for
# the benchmark, =skip leaves it out). The machine may be shared: medians.
# Usage: first_copy_bench.sh <quorvane executable> [N]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"

program="${1:?usage: first_copy_bench.sh <quorvane executable> [N]}"
runs="${2:-5}"
skip_without Xvfb xdpyinfo xprop xclip openbox sqlite3 python3
require_qinvoke
trap 'copyq_stop; session_cleanup' EXIT

if [[ "${QUORVANE_BENCH_COPYQ:-}" == install ]] && ! command -v copyq >/dev/null; then
  flock /work/apt.lock apt-get install -y --no-install-recommends copyq >/dev/null 2>&1 ||
    echo "CopyQ could not be installed: Quorvane alone"
fi
with_copyq=false
if [[ "${QUORVANE_BENCH_COPYQ:-}" != skip ]] && command -v copyq >/dev/null; then with_copyq=true; fi

start_xvfb
make_home
start_window_manager
qv_display="$DISPLAY"
if $with_copyq; then
  start_xvfb
  start_window_manager
  copyq_display="$DISPLAY"
  copyq_home="$session_root/copyq-home"
  mkdir -p "$copyq_home/.config" "$copyq_home/.local/share" "$copyq_home/.cache" "$copyq_home/runtime"
  chmod 700 "$copyq_home/runtime"
  export DISPLAY="$qv_display"
fi

on_copyq() {
  DISPLAY="$copyq_display" HOME="$copyq_home" XDG_CONFIG_HOME="$copyq_home/.config" \
    XDG_DATA_HOME="$copyq_home/.local/share" XDG_CACHE_HOME="$copyq_home/.cache" \
    XDG_RUNTIME_DIR="$copyq_home/runtime" "$@"
}
copyq_pid=""
copyq_stop() {
  [[ "$copyq_pid" ]] || return 0
  on_copyq copyq exit >/dev/null 2>&1
  wait "$copyq_pid" 2>/dev/null
  forget_pid "$copyq_pid"
  copyq_pid=""
}

start_program_onboarded "$program"
stop_program
if $with_copyq; then
  # A first start writes CopyQ's configuration; the measured starts are warm ones with an empty history.
  on_copyq copyq >/dev/null 2>&1 &
  copyq_pid=$!
  session_pids+=("$copyq_pid")
  wait_for 30 on_copyq copyq eval 'true' || fail "CopyQ did not start"
  copyq_stop
fi

now_ms() { echo "${EPOCHREALTIME/./}" | cut -c1-13; }

# copy_until_stored PRODUCT RUN: copies "first-RUN-I" every 10 ms until the product has stored one, recording when
# each copy was made in made[I].
declare -A made
copy_until_stored() {
  local product=$1 run=$2 i stored
  for i in $(seq 400); do
    made[$i]=$(now_ms)
    printf 'first-%s-%s' "$run" "$i" | DISPLAY="$3" xclip -selection clipboard -i >/dev/null 2>&1
    sleep 0.01
    ((i % 5 == 0)) || continue
    if [[ "$product" == quorvane ]]; then
      stored=$(sql "SELECT COUNT(*) FROM clipboard_items" 2>/dev/null)
    else
      stored=$(on_copyq copyq size 2>/dev/null)
    fi
    [[ "$stored" =~ ^[1-9] ]] && break
  done
}

# captured_index TEXT RUN: I of the copy "first-RUN-I", or nothing.
captured_index() { [[ "$1" =~ ^first-$2-([0-9]+)$ ]] && echo "${BASH_REMATCH[1]}"; }

results="$session_root/results"
for run in $(seq "$runs"); do
  sql "DELETE FROM clipboard_items;"
  trace="$session_root/trace-$run.log"
  exec_ms=$(now_ms)
  QUORVANE_TRACE_STARTUP=1 "$program" >/dev/null 2>"$trace" &
  app_pid=$!
  session_pids+=("$app_pid")
  copy_until_stored quorvane "$run" "$qv_display"
  read -r first text < <(sql -separator ' ' "SELECT created_at, plain_text FROM clipboard_items ORDER BY created_at LIMIT 1")
  index=$(captured_index "${text:-}" "$run")
  stored_ms=$(python3 -c 'import datetime, sys
t = datetime.datetime.strptime(sys.argv[1], "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=datetime.timezone.utc)
print(round(t.timestamp() * 1000))' "$first")
  echo "quorvane stored $((stored_ms - exec_ms))" >>"$results"
  [[ "$index" ]] && echo "quorvane made $((made[$index] - exec_ms))" >>"$results"
  awk -v e="$exec_ms" '$1 == "quorvane_trace" && NF == 3 {printf "trace %s %.0f\n", $2, $3 / 1e6 - e}' "$trace" >>"$results"
  stop_program

  if $with_copyq; then
    rm -f "$copyq_home/.config/copyq/"copyq_tab_*.dat
    exec_ms=$(now_ms)
    on_copyq copyq >/dev/null 2>&1 &
    copyq_pid=$!
    session_pids+=("$copyq_pid")
    copy_until_stored copyq "$run" "$copyq_display"
    size=$(on_copyq copyq size 2>/dev/null)
    index=$(captured_index "$(on_copyq copyq read $((size - 1)) 2>/dev/null)" "$run")
    [[ "$index" ]] && echo "copyq made $((made[$index] - exec_ms))" >>"$results"
    copyq_stop
  fi
done

echo "exec -> first copy over $runs warm starts ($(basename "$program"), Xvfb; shared machine), ms"
summary() {
  awk -v key="$1" '$1 " " $2 == key {print $3}' "$results" | sort -n |
    awk -v label="$2" '{v[NR] = $1} END {
      if (NR) printf "%s: min %d  median %d  max %d ms\n", label, v[1], v[int((NR + 1) / 2)], v[NR] }'
}
summary "quorvane stored" "first copy stored"
summary "quorvane made" "first captured copy made"
$with_copyq && summary "copyq made" "CopyQ: first captured copy made"
for milestone in $(awk '$1 == "trace" {print $2}' "$results" | awk '!seen[$0]++'); do
  summary "trace $milestone" "milestone $milestone"
done
