#!/usr/bin/env bash
# A history holding a 2 MB and a 5 MB text, newest first, under Xvfb with openbox and xcompmgr: with a test window
# of its own in front, Alt+Shift+V opens the shelf, every key typed into its search box arrives, the search finds
# the one item it names, and Return pastes that item, the one shown selected, into the test window.
# Usage: large_items_test.sh <quorvane executable> <paste_target executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: large_items_test.sh <quorvane executable> <paste_target executable>}"
target="${2:?usage: large_items_test.sh <quorvane executable> <paste_target executable>}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3
require_qinvoke
trap session_cleanup EXIT

start_xvfb
make_home
start_desktop

start_program_onboarded "$program"
stop_program
seed_items 30 0
# The large texts are the newest items: one word repeated to 2 MB and to 5 MB, the 5 MB one with HTML as well.
sql "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, rich_text, created_at, last_copied_at, byte_size)
     SELECT id, 'hash-' || id, kind, text, html, t, t, length(CAST(text AS BLOB)) FROM (
       SELECT 'two' AS id, 'text' AS kind, replace(hex(zeroblob(250000)), '0', 'harbour ') AS text, NULL AS html,
              strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '+1 seconds') AS t
       UNION ALL
       SELECT 'five', 'rich_text', replace(hex(zeroblob(625000)), '0', 'harbour '),
              '<p>' || replace(hex(zeroblob(625000)), '0', 'harbour ') || '</p>',
              strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '+2 seconds'));
     INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size)
     SELECT 'emoji', 'hash-emoji', 'text', 'The emoji list', t, t, 14
     FROM (SELECT strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-3 days') AS t);" ||
  fail "the large texts could not be stored"

start_program "$program"
wait_for 30 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the page did not come up"

start_paste_target "$target"

cards_are() { [[ "$(q --eval "document.querySelector('.foot-count').textContent")" == "\"$1\"" ]]; }
typing_reaches_search() {
  [[ "$(xdotool getactivewindow 2>/dev/null)" == "$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1)" ]] &&
    page_is "document.hasFocus() && document.activeElement === document.querySelector('.shelf-search input')"
}
xdotool key --clearmodifiers alt+shift+v
wait_for 20 stage_open || fail "Alt+Shift+V did not open the shelf"
wait_for 20 cards_are "33 items" || fail "the shelf counts $(q --eval "document.querySelector('.foot-count').textContent")"
wait_for 20 typing_reaches_search || fail "the shelf's search box did not get the keyboard focus"

xdotool type --delay 40 "emoji"
query() { q --eval "document.querySelector('.shelf-search input').value"; }
query_is() { [[ "$(query)" == "\"$1\"" ]]; }
wait_for 20 query_is emoji || fail "the search box holds $(query) after typing \"emoji\""
wait_for 20 cards_are "1 item" || fail "the search left $(q --eval "document.querySelector('.foot-count').textContent")"
selected="$(q --eval "document.querySelector('.clip-card.selected')?.closest('li')?.dataset.id ?? null")"
[[ "$selected" == '"emoji"' ]] || fail "the card shown selected is $selected"
xdotool key Return
wait_for 20 grep -qx "The emoji list" "$pasted" || fail "Return pasted $(head -c 80 "$pasted") instead of the item shown selected"
echo "PASS"
