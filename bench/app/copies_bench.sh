#!/usr/bin/env bash
# Copies at scale, under Xvfb with openbox and xcompmgr, the shelf hidden: the CPU time of a copy over the program
# and all its WebKit processes with 10,000 items in the history; how many of 100 copies made 10 ms apart are
# stored with 10,000 and with 50,000 items; and, during a burst of 5,000 copies, how long the page's commands take
# to be answered (measured in the page). The machine may be shared: figures are medians and CPU times.
# Usage: copies_bench.sh <quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"

program="${1:?usage: copies_bench.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool xprop xclip openbox xcompmgr sqlite3 python3
require_qinvoke
trap session_cleanup EXIT
start_xvfb
make_home
start_desktop

# CPU ticks (user + system) of the program and every process below it.
tree_ticks() {
  local pid _
  while read -r pid _; do awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null; done < <(process_family "$app_pid" program) |
    awk '{s += $1} END {print s + 0}'
}
ticks_per_second=$(getconf CLK_TCK)
copy() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }
stored_like() { sql "SELECT COUNT(*) FROM clipboard_items WHERE plain_text LIKE '$1%'"; }

# seed_texts COUNT: a history of COUNT short texts, newest first, and a history limit that keeps them all.
seed_texts() {
  sql "DELETE FROM clipboard_items; UPDATE settings SET value = '100000' WHERE key = 'history_limit';
       WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $1)
       INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size)
       SELECT 'seed-' || i, 'hash-' || i, 'text', 'Seeded note ' || i || ' about the harbour', t, t, 30
       FROM (SELECT i, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i + 60) || ' seconds') AS t FROM n);" >/dev/null
}

# A store whose onboarding is complete.
start_program_onboarded "$program"
stop_program

# restart_with COUNT: the program started again on a history of COUNT texts, settled.
restart_with() {
  seed_texts "$1"
  start_program "$program"
  wait_for 30 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the page did not come up"
  sleep 3
}

echo "copies at scale ($(basename "$program"), Xvfb $DISPLAY, shelf hidden; shared machine)"

restart_with 10000
copy "warm-up"; sleep 2
before=$(tree_ticks); idle_start=$(date +%s%N); sleep 5; idle=$(($(tree_ticks) - before))
idle_ns=$(($(date +%s%N) - idle_start))
before=$(tree_ticks); start=$(date +%s%N)
for i in $(seq 20); do copy "cpu-$i-$RANDOM"; sleep 0.25; done
sleep 2
spent=$(($(tree_ticks) - before)); span=$(($(date +%s%N) - start))
awk -v s="$spent" -v i="$idle" -v span="$span" -v ins="$idle_ns" -v hz="$ticks_per_second" -v n="$(stored_like cpu-)" \
  'BEGIN { printf "CPU per copy, 10,000 items: %.4f CPU-s (%d of 20 stored; idle %.4f cores)\n",
           (s - i * span / ins) / hz / 20, n, i / hz / (ins / 1e9) }'

for count in 10000 50000; do
  stop_program
  restart_with "$count"
  for i in $(seq 100); do copy "fast-$i-$RANDOM"; sleep 0.01; done
  sleep 3
  echo "100 copies 10 ms apart into $count items: $(stored_like fast-) stored"
done

# Commands answered in the page during a burst of 5,000 copies.
stop_program
restart_with 10000
latencies="$session_root/latencies.json"
(q --eval "(async () => { const s = window.__QUORVANE_SHELL__, out = [], end = performance.now() + 20000;
   while (performance.now() < end) { const t = performance.now(); await s.invoke('get_capture_enabled', {});
     out.push(performance.now() - t); await new Promise((r) => setTimeout(r, 50)); }
   return JSON.stringify(out); })()" >"$latencies") &
waiter=$!
burst_start=$(date +%s%N)
for i in $(seq 5000); do copy "burst-$i"; done
burst_ms=$((($(date +%s%N) - burst_start) / 1000000))
wait "$waiter"
python3 - "$latencies" "$burst_ms" "$(stored_like burst-)" <<'PY'
import json, statistics, sys
values = json.loads(json.loads(open(sys.argv[1]).read()))
values.sort()
print(f"during a burst of 5,000 copies ({sys.argv[2]} ms, {sys.argv[3]} stored): {len(values)} commands, "
      f"p50 {statistics.median(values):.1f} ms, p95 {values[int(len(values) * 0.95)]:.1f} ms, max {values[-1]:.1f} ms")
PY
