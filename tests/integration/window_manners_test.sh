#!/usr/bin/env bash
# The program's windows under Xvfb with openbox behave as the program's own, not as a browser's or a document's:
# a right click on the shelf's page or the settings page shows no WebKit menu (Back, Reload, ...), and the
# settings window, asked to maximize by a double click on its title bar, keeps its size.
# Usage: window_manners_test.sh <path to the quorvane executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: window_manners_test.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool xprop xwininfo openbox sqlite3 python3
start_onboarded_session "$program"

# A menu of the program is a visible window of its class whose type says so.
menu_shown() {
  local window
  for window in $(xdotool search --onlyvisible --class quorvane 2>/dev/null); do
    if xprop -id "$window" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU; then return 0; fi
  done
  return 1
}
# right_click_shows_no_menu X Y WHAT: a right click there, then no menu within a second.
right_click_shows_no_menu() {
  xdotool mousemove "$1" "$2" click 3
  local _
  for _ in $(seq 10); do
    if menu_shown; then
      xdotool key Escape
      fail "a right click on $3 showed WebKit's menu"
    fi
    sleep 0.1
  done
}

q toggle_palette '{}' >/dev/null
wait_for 20 shelf_window_visible || fail "the shelf did not open"
wait_for 20 page_is "document.querySelector('.stage[data-state=open]:not([data-entering])')" || fail "the shelf's page did not open"
# Beside the cards, on the shelf's header row.
right_click_shows_no_menu 720 30 "the shelf"

q open_settings_window '{}' >/dev/null
# The settings window: the visible one 760 wide.
settings_window() {
  local w
  for w in $(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null); do
    if [[ "$(xwininfo -id "$w" | awk '/Width:/{print $2}')" == 760 ]]; then echo "$w"; return 0; fi
  done
  return 1
}
wait_for 20 settings_window || fail "no settings window"
window="$(settings_window)"
left="$(xwininfo -id "$window" | awk '/Absolute upper-left X/{print $4}')"
top="$(xwininfo -id "$window" | awk '/Absolute upper-left Y/{print $4}')"
right_click_shows_no_menu $((left + 380)) $((top + 300)) "the settings window"

# openbox maximizes a window on a double click on its title bar.
xdotool mousemove $((left + 200)) $((top - 10))
sleep 0.2
xdotool click --repeat 2 --delay 60 1
size() { xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
sleep 1.5
[[ "$(size)" == 760x680 ]] || fail "the settings window was maximized to $(size)"
! xprop -id "$window" _NET_WM_STATE | grep -q MAXIMIZED || fail "the settings window is marked maximized"
echo "PASS"
