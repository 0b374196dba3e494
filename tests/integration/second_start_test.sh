#!/usr/bin/env bash
# Two real starts on one store under Xvfb with openbox: the second start captures nothing, asks the running
# program to open its shelf (or keep it open) and ends with status 0; a copy is then stored once. After the running
# program is killed outright, its lock and socket files left behind, the next start runs the program itself.
# Usage: second_start_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: second_start_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool xprop xclip openbox sqlite3 python3
start_onboarded_session "$program"
first_pid=$app_pid
sleep 0.5
! shelf_window_visible || fail "the shelf is shown at a start after onboarding"

# second_start: runs the program again and waits for it to end; sets second_status (124: still running).
second_start() {
  "$program" >>"$log" 2>&1 &
  local pid=$!
  session_pids+=("$pid")
  second_status=124
  local _
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      second_status=$?
      forget_pid "$pid"
      return
    fi
    sleep 0.1
  done
}

second_start
[[ "$second_status" == 0 ]] || fail "the second start did not end with status 0 (status $second_status)"
wait_for 20 shelf_window_visible || fail "the second start did not open the running program's shelf"
kill -0 "$first_pid" 2>/dev/null || fail "the running program ended"

# While the shelf is open, another start keeps it open.
second_start
[[ "$second_status" == 0 ]] || fail "a start while the shelf is open ended with status $second_status"
sleep 0.5
shelf_window_visible || fail "a start while the shelf is open closed it"

# One copy, one row copied once: the second start never captured.
printf 'copied once %s' "$$" | xclip -selection clipboard -i >/dev/null 2>&1
stored() { [[ "$(sql "SELECT count(*) FROM clipboard_items WHERE plain_text = 'copied once $$';")" == 1 ]]; }
wait_for 20 stored || fail "the copy was not stored"
sleep 1
[[ "$(sql "SELECT count(*) || ' ' || max(copy_count) FROM clipboard_items WHERE plain_text = 'copied once $$';")" == "1 1" ]] ||
  fail "the copy was stored more than once: $(sql "SELECT id, copy_count FROM clipboard_items;")"

# Killed outright, the program leaves its files; the next start finds no program and runs itself.
kill -KILL "$first_pid"
wait "$first_pid" 2>/dev/null
forget_pid "$first_pid"
data_dir="$XDG_DATA_HOME/com.quorvane.app"
[[ -e "$data_dir/instance.lock" && -S "$data_dir/instance.socket" ]] || fail "the lock and socket files are not where expected"
[[ "$(stat -c %a "$data_dir/instance.socket")" == 600 ]] || fail "the socket is not its owner's only"
start_program "$program"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "a start after a killed program did not come up"
second_start
[[ "$second_status" == 0 ]] || fail "the start after the restart ended with status $second_status"
wait_for 20 shelf_window_visible || fail "the restarted program did not open its shelf for a later start"
echo "PASS"
