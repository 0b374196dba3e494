# Sourced by the clipboard benchmarks: the real program under a private Xvfb with a private HOME, and the few
# things the benchmarks read from it. `session_cleanup` (run on EXIT) stops everything started here.
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/integration/xvfb_session.sh"

# start_program BINARY: starts it with a fresh store and waits until it has settled; sets program_pid and db.
start_program() {
  make_home
  db="$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3"
  log="$session_root/program.log"
  "$1" >"$log" 2>&1 &
  program_pid=$!
  session_pids+=("$program_pid")
  wait_for 30 test -f "$db" || fail "the program made no store"
  sleep 3  # the page's first load and the first polls are not part of any figure
}

sql() { sqlite3 -cmd ".timeout 5000" "$db" "$1"; }

# copy_text TEXT: another client (xclip) copies TEXT; it keeps the selection until the next copy replaces it.
copy_text() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }

now_ms() { date +%s%3N; }

# The row's store time (created_at, milliseconds since the epoch) of the row holding TEXT; empty until stored.
stored_at_ms() {
  sql "SELECT strftime('%s', created_at) * 1000 + CAST(substr(created_at, 21, 3) AS INTEGER)
       FROM clipboard_items WHERE plain_text = '$1'"
}

# Resident memory of a process in MB.
rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

# The program's web process (a child named WebKitWebProcess).
web_process_pid() { ps -o pid=,comm= --ppid "$program_pid" | awk '$2 ~ /^WebKitWebProces/ { print $1; exit }'; }

# summarize NAME < numbers: median, p90 and max of one number per line.
summarize() {
  sort -n | awk -v name="$1" '{ v[NR] = $1 } END {
    if (NR == 0) { printf "%s: no values\n", name; exit }
    p90 = int(NR * 0.9 + 0.999); if (p90 > NR) p90 = NR
    printf "%s: n=%d  median %d ms  p90 %d ms  max %d ms\n", name, NR, v[int((NR + 1) / 2)], v[p90], v[NR] }'
}
