#!/usr/bin/env bash
# The program on a headless sway with only WAYLAND_DISPLAY set: it says it runs on Wayland, and copies made with
# wl-copy (no window, no focus) land in the store, what was there before the start excepted.
# Usage: capture_test.sh QUORVANE_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv wl-copy sqlite3 /usr/bin/convert
trap sway_cleanup EXIT

start_sway
quorvane=$(install_for_user "$1")
db=$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3
log=$sway_root/quorvane.log
# The store belongs to the session's user: read it as that user, so that no file of it becomes root's.
rows() { as_user sqlite3 -cmd ".timeout 2000" "$db" "$1" 2>/dev/null; }
# check NAME SQL EXPECTED: polls the store until the query gives EXPECTED.
check() {
  local got="" deadline=$((SECONDS + 20))
  while ((SECONDS <= deadline)); do
    got=$(rows "$2")
    [[ "$got" == "$3" ]] && { echo "ok: $1"; return 0; }
    sleep 0.1
  done
  fail "$1: expected [$3], got [$got]"
}
# wl-copy stays in the background to serve its copy: it must not hold the test's output open.
copy() { as_user wl-copy "$@" >/dev/null 2>&1; }
newest="SELECT kind || '|' || coalesce(plain_text, '') FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1"

printf 'copied before the start' | copy
start_as_user env QUORVANE_TRACE_STARTUP=1 "$quorvane" >"$log" 2>&1
wait_for 20 grep -q '^quorvane: desktop backend: Wayland, clipboard through zwlr_data_control_manager_v1' "$log" ||
  fail "the program did not say that it runs on Wayland"
# Set-up starts the monitor, which takes what is on the clipboard then as seen.
wait_for 30 grep -q '^quorvane_trace setup_done' "$log" || fail "set-up did not finish"

printf 'hello from wl-copy' | copy
check "plain text" "$newest" "text|hello from wl-copy"
check "content present before start is not captured" \
  "SELECT COUNT(*) FROM clipboard_items WHERE plain_text = 'copied before the start'" "0"

printf '<p><b>Styled</b> words</p>' | copy --type text/html
check "HTML" "SELECT kind || '|' || coalesce(rich_text, '') FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1" \
  "rich_text|<p><b>Styled</b> words</p>"

/usr/bin/convert -size 320x120 xc:white "$sway_root/white.png"
copy --type image/png <"$sway_root/white.png"
check "PNG image" "$newest" "image|Image 320×120"

kill -0 "${sway_pids[-1]}" 2>/dev/null || fail "the program is no longer running"
echo "PASS"
