#!/usr/bin/env bash
# A first start beside the earlier edition's data: its store (schema version 1, onboarding done) and images are
# copied into the new data folder and migrated, the shelf starts hidden, and the legacy folder is left as it was.
# Usage: legacy_start_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"

program="${1:?usage: legacy_start_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool sqlite3
trap session_cleanup EXIT

start_xvfb
make_home
legacy="$XDG_DATA_HOME/com.tillmere.app"
data="$XDG_DATA_HOME/com.quorvane.app"
mkdir -p "$legacy/images"
printf 'old image' >"$legacy/images/old.png"
sqlite3 "$legacy/tillmere.sqlite3" <<'SQL' || fail "could not write the legacy store"
CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY NOT NULL, applied_at TEXT NOT NULL);
INSERT INTO schema_migrations VALUES (1, datetime('now'));
CREATE TABLE clipboard_items (
    id TEXT PRIMARY KEY NOT NULL, content_hash TEXT NOT NULL, kind TEXT NOT NULL, plain_text TEXT,
    rich_text TEXT, image_path TEXT, source_app_id TEXT, source_app_name TEXT, created_at TEXT NOT NULL,
    last_copied_at TEXT NOT NULL, copy_count INTEGER NOT NULL DEFAULT 1, is_pinned INTEGER NOT NULL DEFAULT 0,
    is_sensitive INTEGER NOT NULL DEFAULT 0, byte_size INTEGER NOT NULL DEFAULT 0);
INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size)
VALUES ('6f1c2b9e-0d4a-4e43-9a51-0b7c8f2a1d33', 'abc', 'text', 'from the earlier edition',
        strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), 24);
CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
INSERT INTO settings VALUES ('onboarding_complete', 'true');
SQL
legacy_sum="$(cd "$legacy" && sha256sum tillmere.sqlite3 images/old.png)"

log="$session_root/program.log"
QUORVANE_TRACE_STARTUP=1 "$program" >"$log" 2>&1 &
app_pid=$!
session_pids+=("$app_pid")

set_up() { grep -q '^quorvane_trace setup_done ' "$log"; }
wait_for 20 set_up || fail "set-up did not finish"
store="$data/quorvane.sqlite3"
[[ "$(sqlite3 "file:$store?mode=ro" "SELECT max(version) FROM schema_migrations;")" == 2 ]] ||
  fail "the copied store was not migrated to version 2"
[[ "$(sqlite3 "file:$store?mode=ro" "SELECT plain_text FROM clipboard_items;")" == "from the earlier edition" ]] ||
  fail "the earlier edition's item did not come along"
[[ "$(cat "$data/images/old.png" 2>/dev/null)" == "old image" ]] || fail "the legacy image was not copied"
[[ "$(cd "$legacy" && sha256sum tillmere.sqlite3 images/old.png)" == "$legacy_sum" ]] ||
  fail "the legacy folder was changed"
! grep -q legacy_db_copy_failed "$log" || fail "the copy reported a failure"

# Onboarding was completed in the earlier edition: the shelf stays hidden.
sleep 1
if xdotool search --onlyvisible --name '^Quorvane' >/dev/null 2>&1; then fail "the shelf window is visible"; fi

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
forget_pid "$app_pid"
[[ "$status" == 0 ]] || fail "exit status after SIGTERM was $status, expected 0"
echo "PASS"
