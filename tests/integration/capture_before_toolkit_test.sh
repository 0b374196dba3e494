#!/usr/bin/env bash
# Copies are stored from the start of the process on, before the toolkit, the web view and the shelf window are
# ready: with GTK's start-up held (a GTK module that waits for the test), a text copied is stored; let go, the
# program comes up with its page and the copy in its history.
# Usage: capture_before_toolkit_test.sh <quorvane executable> <toolkit hold module>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: capture_before_toolkit_test.sh <quorvane executable> <toolkit hold module>}"
module="${2:?usage: capture_before_toolkit_test.sh <quorvane executable> <toolkit hold module>}"
skip_without Xvfb xdpyinfo xclip openbox sqlite3 python3
start_onboarded_session "$program"
stop_program

hold="$session_root/toolkit-hold"
mkfifo "$hold"
log="$session_root/program.log"
inspector_port="$(free_port)"
QUORVANE_TRACE_STARTUP=1 QUORVANE_TEST_TOOLKIT_HOLD="$hold" GTK_MODULES="$module" \
  WEBKIT_INSPECTOR_HTTP_SERVER="127.0.0.1:$inspector_port" "$program" >>"$log" 2>&1 &
app_pid=$!
session_pids+=("$app_pid")

wait_for 30 test -e "$hold.held" || fail "the toolkit did not start"
printf 'copied while the toolkit starts' | xclip -selection clipboard -i >/dev/null 2>&1
stored() { [[ "$(sql "SELECT COUNT(*) FROM clipboard_items WHERE plain_text = 'copied while the toolkit starts'")" == 1 ]]; }
wait_for 20 stored || fail "the copy was not stored while the toolkit was held"
grep -q '^quorvane_trace app_built ' "$log" && fail "the toolkit's start-up was not held"

echo >"$hold"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the program did not come up once the toolkit was let go"
listed() {
  [[ "$(q list_history '{"query": null, "limit": 10, "kind": null, "origin": null, "collectionId": null}' 2>/dev/null)" == *"copied while the toolkit starts"* ]]
}
wait_for 20 listed || fail "the page's history does not hold the copy"
echo "PASS"
