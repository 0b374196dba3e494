#!/usr/bin/env bash
# The program under Xvfb with a private HOME: the store appears with its schema, the shelf window is shown for
# onboarding with the application icon offered to the window manager, the page's first command is answered and
# the page shows what the answer says (read in the page through the web inspector), and SIGTERM ends the program
# cleanly with the store closed.
# Usage: startup_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: startup_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool xprop openbox sqlite3 python3
require_qinvoke
trap session_cleanup EXIT

start_xvfb
make_home
# A window manager: GDK writes window icons only when one says it reads them.
start_window_manager
store="$(store_file)"
export QUORVANE_TRACE_STARTUP=1
start_program "$program"

has_schema() {
  local tables
  tables="$(sqlite3 "file:$store?mode=ro" "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name);")" || return 1
  [[ "$tables" == *clipboard_items* && "$tables" == *collection_items* && "$tables" == *collections* &&
     "$tables" == *schema_migrations* && "$tables" == *settings* && "$tables" == *snippets* ]] &&
    [[ "$(sqlite3 "file:$store?mode=ro" "SELECT max(version) FROM schema_migrations;")" == 2 ]]
}
wait_for 20 has_schema || fail "the store did not appear with its schema at $store"
[[ "$(stat -c %a "$(dirname "$store")")" == 700 ]] || fail "the data folder is not private to its owner"

# Onboarding is not complete in a new store: the shelf window is shown.
wait_for 20 xdotool search --onlyvisible --name '^Quorvane' || fail "no visible Quorvane window"

# The application icon reaches the window in sizes a window manager can carry, beside the small window icon.
has_icons() {
  local icons
  icons="$(xprop -id "$(xdotool search --onlyvisible --name '^Quorvane' | head -n 1)" _NET_WM_ICON | head -c 400000)"
  [[ "$icons" == *"Icon (128 x 128)"* && "$icons" == *"Icon (32 x 32)"* ]]
}
wait_for 10 has_icons || fail "the window does not carry the application icon (_NET_WM_ICON)"

# The page asks for the settings at once; the program traces the first command it answered.
answered() { grep -q '^quorvane_trace first_command get_app_settings ' "$log"; }
wait_for 30 answered || fail "the page's get_app_settings was not answered"
# The page shows nothing until its settings have arrived; with them it takes their appearance and, in a new
# store, shows onboarding. An error banner would hold the command's failure.
page_ready() {
  page_is "document.documentElement.dataset.window === 'main' && document.documentElement.dataset.theme &&
    document.querySelector('.stage[data-size=gate] .onboarding') && !document.querySelector('.shell-error')"
}
wait_for 20 page_ready ||
  fail "the page did not show onboarding from its settings (error banner: $(q --eval "document.querySelector('.shell-error')?.textContent ?? null"))"

kill -TERM "$app_pid"
status=0
wait "$app_pid" || status=$?
forget_pid "$app_pid"
[[ "$status" == 0 ]] || fail "exit status after SIGTERM was $status, expected 0"
# A WAL store that was closed properly has had its journal checkpointed and removed.
[[ ! -e "$store-wal" ]] || fail "the store's journal is still there: the store was not closed"
[[ "$(sqlite3 "$store" 'PRAGMA integrity_check;')" == ok ]] || fail "the store fails its integrity check"
echo "PASS"
