#!/usr/bin/env bash
# A store replaced while the program runs (a user restoring a backup) is never written again: the next copy is
# not saved into it, its 2,000 restored rows stay, standard error names the store and the page shows the banner;
# a page loaded afterwards shows it too; the restored rows are still there after the program has ended.
# Usage: store_replaced_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: store_replaced_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xclip sqlite3 python3
require_qinvoke
trap session_cleanup EXIT

start_xvfb
make_home
store="$(store_file)"
start_program "$program"

copy() { printf '%s' "$1" | xclip -selection clipboard -loops 1 & session_pids+=($!); }
rows_like() { sqlite3 "file:$store?mode=ro" "SELECT COUNT(*) FROM clipboard_items WHERE plain_text = '$1';" 2>/dev/null; }

wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up"
copy "before the restore"
first_saved() { [[ "$(rows_like 'before the restore')" == 1 ]]; }
wait_for 20 first_saved || fail "the first copy was not saved"

restored="$session_root/backup.sqlite3"
sqlite3 "$store" ".backup '$restored'" || fail "could not back the store up"
sqlite3 "$restored" "DELETE FROM clipboard_items;
  WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
  INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at)
  SELECT 'restored-' || i, 'hash-' || i, 'text', 'restored ' || i, '2025-01-01T00:00:00.000Z',
         '2025-01-01T00:00:00.000Z' FROM n;" || fail "could not fill the backup"
mv "$restored" "$store"

copy "after the restore"
has_line() { grep -qF "store_unavailable: $store: deleted or replaced while running; nothing more is saved" "$log"; }
wait_for 20 has_line || fail "no line names the replaced store"
wait_for 20 page_is "(document.querySelector('.shell-error')?.textContent ?? '').includes('deleted or replaced')" ||
  fail "the page shows no banner"
# A page that starts afterwards (here the shelf page loaded again, as after its web process died) missed the
# event and still shows the banner.
q --eval "window.__before_reload = true; location.reload(); true" >/dev/null 2>&1
reloaded_with_banner() {
  page_is "!window.__before_reload && (document.querySelector('.shell-error')?.textContent ?? '').includes('deleted or replaced')"
}
wait_for 30 reloaded_with_banner || fail "the page loaded again shows no banner"
restored_rows() { sqlite3 "file:$store?mode=ro" "SELECT COUNT(*) FROM clipboard_items;" 2>&1; }
[[ "$(restored_rows)" == 2000 ]] || fail "the restored store holds $(restored_rows) rows, not 2000"
[[ "$(rows_like 'after the restore')" == 0 ]] || fail "a copy was written into the restored store"

stop_program
[[ "$(restored_rows)" == 2000 ]] || fail "after the end the restored store holds $(restored_rows) rows"
echo "PASS"
