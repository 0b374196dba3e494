#!/usr/bin/env bash
# The shelf's page in the running program under Xvfb with openbox and xcompmgr: the first start shows onboarding
# and Continue completes it; the next start leaves the shelf hidden; with a test window of its own in front,
# Alt+Shift+V opens the shelf with the history, typing filters it, Return pastes the selected card into the test
# window and Escape closes the shelf; a setting changed in the settings window is in the store and reaches the
# shelf's page at once. Screenshots of the real window go to QUORVANE_SCREENSHOTS (default: the build folder).
# Usage: shelf_page_test.sh <quorvane executable> <paste_target executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: shelf_page_test.sh <quorvane executable> <paste_target executable>}"
target="${2:?usage: shelf_page_test.sh <quorvane executable> <paste_target executable>}"
shots="${QUORVANE_SCREENSHOTS:-$(dirname "$program")/web-e2e}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3
require_qinvoke
trap session_cleanup EXIT
mkdir -p "$shots"
# shoot NAME: a screenshot of the shelf window (its transparent parts come out black).
shoot() { /usr/bin/import -window "$(xdotool search --onlyvisible --name "${2:-^Quorvane\$}" | head -n 1)" "$shots/$1.png" 2>/dev/null; }

start_xvfb
make_home
start_desktop

# First start: onboarding in a shown window.
start_program "$program"
wait_for 30 page_is "document.querySelector('.onboarding .btn.primary')" || fail "the first start shows no onboarding"
wait_for 20 shelf_window_visible || fail "the onboarding window is not shown"
sleep 1
shoot real-onboarding
q --eval "document.querySelector('.onboarding .btn.primary').click()" >/dev/null
wait_for 20 page_is "document.querySelector('.shelf')" || fail "Continue did not leave onboarding"
stored_setting_is() { [[ "$(sql "SELECT value FROM settings WHERE key = '$1'")" == "$2" ]]; }
wait_for 20 stored_setting_is onboarding_complete true || fail "onboarding_complete is not stored"
stop_program

# Second start with a history: the shelf stays hidden until the shortcut.
seed_items 60 6
start_program "$program"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up again"
sleep 1
! shelf_window_visible || fail "the shelf is shown at a start after onboarding"

start_paste_target "$target"

stage_closed() { page_is "document.querySelector('.stage[data-state=closed]')"; }
# The footer counts the cards of the list; the grid builds only those in or near its view.
cards() { q --eval "document.querySelector('.foot-count').textContent"; }
built() { q --eval "document.querySelectorAll('.clip-card').length"; }
# wait_for runs its command again at every try, so the count is read afresh each time.
cards_are() { [[ "$(cards)" == "\"$1\"" ]]; }
# Keys reach the search box once the window manager has given the shelf the focus and the page has put it there.
typing_reaches_search() {
  [[ "$(xdotool getactivewindow 2>/dev/null)" == "$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1)" ]] &&
    page_is "document.hasFocus() && document.activeElement === document.querySelector('.shelf-search input')"
}
# The deadlines below are for conditions, and generous: a loaded machine may take seconds for any of them.

xdotool key --clearmodifiers alt+shift+v
wait_for 20 stage_open || fail "Alt+Shift+V did not open the shelf"
wait_for 20 shelf_window_visible || fail "the shelf window is not shown"
wait_for 20 cards_are "60 items" || fail "the shelf counts $(cards), not the 60 cards of the history"
(($(built) > 0 && $(built) < 60)) || fail "the grid built $(built) of the 60 cards, not those in its view"
wait_for 20 typing_reaches_search || fail "the shelf's search box did not get the keyboard focus"
sleep 0.5
shoot real-shelf

xdotool type --delay 60 "number 17 "
wait_for 20 cards_are "1 item" || fail "typing left $(cards) instead of 1 card"
[[ "$(built)" == 1 ]] || fail "the grid built $(built) cards for the 1 card found"
shoot real-shelf-search
xdotool key Return
wait_for 20 grep -qx "Note number 17 about the harbour and the quay" "$pasted" ||
  fail "Return did not paste the card into the test window (it holds: $(cat "$pasted"))"
wait_for 20 stage_closed || fail "the shelf did not close after the paste"
wait_for 20 bash -c "! xdotool search --onlyvisible --name '^Quorvane\$'" || fail "the shelf window stayed shown"

xdotool key --clearmodifiers alt+shift+v
wait_for 20 stage_open || fail "the shortcut did not open the shelf again"
wait_for 20 typing_reaches_search || fail "the shelf's search box did not get the keyboard focus again"
[[ "$(q --eval "document.querySelector('.shelf-search input').value")" == '"number 17 "' ]] ||
  fail "the query did not survive the closing: [$(q --eval "document.querySelector('.shelf-search input').value")]"
xdotool key Escape Escape
wait_for 20 stage_closed || fail "Escape did not close the shelf"

# A setting changed in the settings window reaches the store and the shelf's page.
q open_settings_window >/dev/null || fail "open_settings_window failed"
in_settings() { [[ "$(QINVOKE_WINDOW=settings q --eval "!!($1)" 2>/dev/null)" == true ]]; }
wait_for 20 in_settings "document.querySelector('.settings-window')" || fail "the settings window shows no panel"
QINVOKE_WINDOW=settings q --eval "[...document.querySelectorAll('.settings-row.check')].find((r) => r.textContent.startsWith('Compact cards')).querySelector('input').click()" >/dev/null
wait_for 20 stored_setting_is compact_mode true || fail "compact_mode is not stored"
wait_for 20 page_is "document.querySelector('.stage[data-size=compact]')" || fail "the shelf's page did not take the change"
sleep 0.5
shoot real-settings-window
echo "PASS"
