#!/usr/bin/env bash
# Clicks beside the shelf on a headless sway: the shelf holds the keyboard as a layer surface, so a press where no
# window takes it (the bare desktop of an empty workspace) moves no focus; such a press closes the shelf all the
# same, while a click into the panel leaves it open.
# Usage: shelf_click_test.sh QUORVANE_BINARY VIRTUAL_KEYBOARD_BINARY VIRTUAL_POINTER_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv foot sqlite3 python3
trap sway_cleanup EXIT

start_sway
read -r quorvane keyboard pointer < <(install_for_user "$1" "$2" "$3" | paste -sd' ')
start_as_user "$keyboard" --hold
start_as_user "$pointer" --hold
source "$here/program_session.sh"
start_after_onboarding "$quorvane"
start_as_user foot cat >"$sway_root/foot.log" 2>&1
wait_for 20 focused_app_is foot || fail "foot did not get the focus"

# click X Y: a press and release of the left button at X,Y through sway's cursor.
click() {
  as_user swaymsg -q seat - cursor set "$1" "$2" && as_user swaymsg -q seat - cursor press button1 &&
    as_user swaymsg -q seat - cursor release button1
}

as_user swaymsg -q workspace 2 || fail "sway did not switch to an empty workspace"
as_user "$quorvane" >>"$log" 2>&1 || fail "the second start ended with status $?"
wait_for 20 shelf_shown || fail "the second start did not open the shelf"
wait_for 10 page_is "document.activeElement === document.querySelector('.shelf-search input')" ||
  fail "the search box does not have the focus"
as_user "$keyboard" "text:abc" || fail "the virtual keyboard could not type"
wait_for 10 page_is "document.querySelector('.shelf-search input').value === 'abc'" || fail "typed keys did not arrive"

q --eval "window.__pressed = false; addEventListener('pointerdown', () => { window.__pressed = true; }, { once: true })" >/dev/null
click 640 300 || fail "sway did not click into the panel"
wait_for 10 page_is "window.__pressed" || fail "the click into the panel did not reach the page"
shelf_shown || fail "a click into the panel closed the shelf"

click 20 780 || fail "sway did not click beside the panel"
wait_for 10 eval '! shelf_shown' || fail "a click on the bare desktop beside the panel left the shelf open"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
