#!/usr/bin/env bash
# Idle cost of the running program as a user has it most of the day: onboarding complete, the shelf hidden, no
# copies, the clipboard monitor and the notch hover thread running (Xvfb with openbox and xcompmgr). The program
# is started once to make its store, onboarding is marked complete there, and it is started again; after a settling
# time it is measured over W windows of S seconds each (windows shorter than a minute can miss WebKit's
# periodic work). Prints, as medians over the windows, the CPU of the program, of its web process and of its
# network process in percent of one core, and every thread that used the CPU: time on the CPU
# (/proc/PID/task/TID/schedstat, nanoseconds) and wakeups (voluntary context switches). The per-process tick
# counts of /proc/PID/stat (utime + stime, dead threads included) are printed beside the thread sums.
# Usage: bench/app/idle_cpu.sh <quorvane executable> [S] [W] [SETTLE]   (defaults: 60 s, 3 windows, 15 s)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"
program="${1:?usage: idle_cpu.sh <quorvane executable> [SECONDS] [WINDOWS] [SETTLE]}"
seconds="${2:-60}"
windows="${3:-3}"
settle="${4:-15}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3
trap session_cleanup EXIT
start_xvfb
make_home
start_desktop

# Without the web inspector: its server would be part of what is measured.
start_plain() {
  log="$session_root/program.log"
  "$program" >>"$log" 2>&1 &
  app_pid=$!
  session_pids+=("$app_pid")
}
start_plain
wait_for 30 test -f "$(store_file)" || fail "the program made no store"
sleep 3
stop_program
sql "UPDATE settings SET value = 'true' WHERE key = 'onboarding_complete'"
[[ "$(sql "SELECT value FROM settings WHERE key = 'onboarding_complete'")" == true ]] ||
  fail "onboarding could not be marked complete"
start_plain
sleep "$settle"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
! shelf_window_visible || fail "a window of the program is showing: not the idle state"

# One line per live thread, "label pid/tid name nanoseconds-on-cpu voluntary-switches", and one per process,
# "label pid ticks" (utime + stime of every thread it ever had).
snapshot() {
  local pid label task
  while read -r pid label; do
    echo "process $label $pid $(awk '{ print $14 + $15 }' /proc/"$pid"/stat)"
    for task in /proc/"$pid"/task/*; do
      echo "thread $label $pid/${task##*/} $(tr ' ' _ <"$task/comm") $(awk '{ print $1 }' "$task/schedstat") $(awk '/^voluntary/ { print $2 }' "$task/status")"
    done
  done < <(process_family "$app_pid" program) 2>/dev/null
}

results="$session_root/windows"
: >"$results"
for window in $(seq 1 "$windows"); do
  snapshot >"$session_root/before"
  start_ns=$(date +%s%N)
  sleep "$seconds"
  snapshot >"$session_root/after"
  wall_ns=$(($(date +%s%N) - start_ns))
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended during window $window"
  for end in before after; do
    grep -q '^process web ' "$session_root/$end" || fail "no web process was found below the program"
  done
  # "window kind label key name used wakeups wall_ns" lines, one per process and per thread alive at both ends.
  awk -v w="$window" -v wall="$wall_ns" '
    FNR == NR { if ($1 == "process") p[$3] = $4; else { t[$3] = $5; v[$3] = $6 }; next }
    $1 == "process" && ($3 in p) { print w, "process", $2, $3, "-", $4 - p[$3], 0, wall }
    $1 == "thread" && ($3 in t) { print w, "thread", $2, $3, $4, $5 - t[$3], $6 - v[$3], wall }
  ' "$session_root/before" "$session_root/after" >>"$results"
done
! shelf_window_visible || fail "a window of the program showed up while idle"

hz=$(getconf CLK_TCK)
echo "idle CPU, onboarding complete, shelf hidden, no copies ($(basename "$program"), Xvfb $DISPLAY, openbox, xcompmgr)"
echo "median of $windows windows of $seconds s, after $settle s of settling; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
awk -v hz="$hz" -v seconds="$seconds" '
  function median(list,   n, i, j, v, tmp) {
    n = split(list, v, " ")
    for (i = 2; i <= n; i++) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; j--) { tmp = v[j]; v[j] = v[j - 1]; v[j - 1] = tmp }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  function pct(ns, wall) { return 100 * ns / wall }
  { wall[$1] = $8 }
  $2 == "process" { ticks[$3, $1] += $6; labels[$3] = 1 }
  $2 == "thread" {
    sum[$3, $1] += $6
    key = $3 " " $5 " " $4
    used[key] = used[key] " " $6; wakes[key] = wakes[key] " " $7; keys[key] = 1
  }
  END {
    order["program"] = 1; order["web"] = 2; order["network"] = 3
    for (w in wall) { windows = windows " " w }
    nw = split(windows, ws, " ")
    for (label in labels) {
      threads = ""; tick = ""; all = ""
      for (i = 1; i <= nw; i++) {
        threads = threads " " pct(sum[label, ws[i]], wall[ws[i]])
        tick = tick " " pct(ticks[label, ws[i]] * 1e9 / hz, wall[ws[i]])
      }
      line[label] = sprintf("  %-8s %.4f %% of one core (threads: %s)  [ticks of /proc/PID/stat: %.3f %%]",
        label, median(threads), threads, median(tick))
    }
    for (i = 1; i <= nw; i++) {
      total = 0
      for (label in labels) total += sum[label, ws[i]]
      totals = totals " " pct(total, wall[ws[i]])
    }
    printf "0 together: %.4f %% of one core (windows:%s)\n", median(totals), totals
    for (label in labels) if (label in order) print order[label], line[label]
    for (label in labels) if (!(label in order)) print 9, line[label]
    print "9 per thread (medians over the windows: ms on the CPU per 60 s, wakeups per second; under 0.05 ms left out):"
    for (key in keys) {
      split(key, k, " ")
      ms = median(used[key]) / 1e6 * 60 / seconds
      if (ms >= 0.05) printf "%d   %-8s %-16s %8.2f ms %7.2f wakeups/s  %s\n", 10 + order[k[1]], k[1], k[2], ms, median(wakes[key]) / seconds, k[3]
    }
  }' "$results" | sort -s -k1,1n -k4,4nr | cut -d' ' -f2- | sed 's/^ //'
