#!/usr/bin/env bash
# How soon copies reach the history, through the real X11 clipboard (xclip) into the running program's store:
#  - latency: 50 small texts, each copied alone at an irregular moment; from the copy (xclip has returned: it
#    owns the selection) to the row's store time, and from xclip's start as an upper bound;
#  - burst: 100 texts copied 100 ms apart; how many of them were stored.
# Usage: copy_latency.sh [QUORVANE_BINARY]   (default: build/quorvane)
set -uo pipefail
source "$(dirname "$0")/bench_session.sh"
program=$(realpath "${1:-build/quorvane}")
skip_without Xvfb xdpyinfo xclip sqlite3
trap session_cleanup EXIT
start_xvfb
start_program "$program"

latencies=$(mktemp /tmp/quorvane-bench-latency.XXXXXX)
bounds=$(mktemp /tmp/quorvane-bench-latency.XXXXXX)
for i in $(seq 50); do
  text="latency probe $i"
  started=$(now_ms)
  copy_text "$text"
  copied=$(now_ms)
  stored=""
  for _ in $(seq 150); do
    stored=$(stored_at_ms "$text")
    [[ -n "$stored" ]] && break
    sleep 0.02
  done
  if [[ -n "$stored" ]]; then
    echo $((stored - copied)) >>"$latencies"
    echo $((stored - started)) >>"$bounds"
  else
    echo "copy $i was not stored within 3 s"
  fi
  sleep "0.$((150 + RANDOM % 300))"  # copies fall at every phase of the monitor's poll
done
echo "copy-to-row latency of a small text ($(basename "$program"), Xvfb $DISPLAY)"
summarize "latency from the copy" <"$latencies"
summarize "latency from xclip's start" <"$bounds"
rm -f "$latencies" "$bounds"

start=$(now_ms)
for i in $(seq 0 99); do
  copy_text "burst copy $i"
  next=$((start + (i + 1) * 100))
  wait_ms=$((next - $(now_ms)))
  if ((wait_ms > 0)); then sleep "$(printf '0.%03d' "$wait_ms")"; fi
done
sleep 2
echo "burst of 100 copies 100 ms apart: $(sql "SELECT COUNT(*) FROM clipboard_items WHERE plain_text LIKE 'burst copy %'") stored"
