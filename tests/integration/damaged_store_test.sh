#!/usr/bin/env bash
# Starts on a store that cannot be used end at once with one line that names the store and SQLite's reason: a
# damaged file, a store another process holds locked, and a store that cannot be opened (a folder in its place,
# which fails to open for root too).
# Usage: damaged_store_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"

program="${1:?usage: damaged_store_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo sqlite3
trap session_cleanup EXIT

start_xvfb
make_home
data="$XDG_DATA_HOME/com.quorvane.app"
store="$data/quorvane.sqlite3"

# expect_start_failure REASON: starts the program, which must end with status 1 and the one set-up line.
expect_start_failure() {
  local reason=$1 status=0
  log="$session_root/program.log"
  timeout 60 "$program" >"$log" 2>&1 || status=$?
  [[ "$status" == 1 ]] || fail "exit status $status, expected 1 ($reason)"
  grep -qxF "error while running setup hook: database error ($store: $reason)" "$log" ||
    fail "no set-up line naming the store and \"$reason\""
}

# A damaged file: the header is intact, the first page's b-tree header is not.
mkdir -p "$data"
sqlite3 "$store" "CREATE TABLE kept (x); INSERT INTO kept VALUES (1);" || fail "could not write the test store"
printf '\xff\xff\xff\xff\xff\xff\xff\xff' | dd of="$store" bs=1 seek=100 conv=notrunc status=none
expect_start_failure "database disk image is malformed"
rm -f "$store" "$store-wal" "$store-shm"

# A store that another process holds in an exclusive transaction (start waits out the 5 s busy time-out).
sqlite3 "$store" "CREATE TABLE kept (x);" || fail "could not write the test store"
coproc holder { sqlite3 "$store"; }
holder_pid=$holder_PID
holder_in=${holder[1]}
session_pids+=("$holder_pid")
echo "BEGIN EXCLUSIVE; SELECT 'held';" >&"$holder_in"
read -r -t 10 answer <&"${holder[0]}" && [[ "$answer" == held ]] || fail "the test could not lock the store"
expect_start_failure "database is locked"
echo "ROLLBACK;" >&"$holder_in"
exec {holder_in}>&-
wait "$holder_pid" 2>/dev/null
forget_pid "$holder_pid"
rm -f "$store" "$store-journal"

# A folder where the store file belongs.
mkdir -p "$store"
expect_start_failure "unable to open database file"

echo "PASS"
