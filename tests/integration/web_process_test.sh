#!/usr/bin/env bash
# The page survives its web process: after the shelf's WebKit web process is killed outright (as the kernel's
# out-of-memory killer would), the shell loads the page again, and the shortcut opens the shelf with its cards
# painted.
# Usage: web_process_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: web_process_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3 pgrep
require_qinvoke
trap session_cleanup EXIT

start_xvfb
make_home
start_desktop

# A store whose onboarding is complete and that holds a history, so the shelf starts hidden.
start_program_onboarded "$program"
stop_program
seed_items 40 4

start_program "$program"
wait_for 30 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the page did not come up"

web_processes() { pgrep -P "$app_pid" -f WebKitWebProcess | sort; }
killed="$(web_processes)"
[[ -n "$killed" ]] || fail "no web process of the program was found"
kill -KILL $killed
new_web_process() { local now; now="$(web_processes)"; [[ -n "$now" && "$now" != "$killed" ]]; }
wait_for 30 new_web_process || fail "no web process came in place of the killed one"
wait_for 30 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the page was not loaded again"

cards_are() { [[ "$(q --eval "document.querySelector('.foot-count').textContent")" == "\"$1\"" ]]; }
xdotool key --clearmodifiers alt+shift+v
wait_for 20 stage_open || fail "Alt+Shift+V did not open the shelf after the web process was killed"
wait_for 20 cards_are "40 items" || fail "the shelf does not count the 40 cards of the history"
wait_for 20 page_is "document.querySelectorAll('.clip-card').length > 0" || fail "the shelf built no cards"
shot="$session_root/shelf.png"
# A painted shelf has the cards' texts and tints; a blank page is one colour. The entrance takes a moment to paint
# on a busy machine, so the picture is grabbed again until it shows the cards.
shelf_colours() {
  /usr/bin/import -window "$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1)" "$shot" 2>/dev/null || return 1
  colours="$(/usr/bin/convert "$shot" -format %k info:)"
  ((colours > 200))
}
colours=0
wait_for 20 shelf_colours || fail "the shelf shows $colours colours: its cards are not painted"
grep -q "the web process crashed; the page loads again" "$log" || fail "the program did not report the crash"
echo "PASS"
