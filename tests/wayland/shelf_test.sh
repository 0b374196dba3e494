#!/usr/bin/env bash
# The shelf on a headless sway with only WAYLAND_DISPLAY set: after onboarding it starts hidden; a second start
# of the program (the command a user binds to Alt+Shift+V) opens it as an overlay at the top edge of the screen,
# above the other windows, with the keyboard: typed keys reach its search box, and Escape closes it.
# Usage: shelf_test.sh QUORVANE_BINARY VIRTUAL_KEYBOARD_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv grim sqlite3 python3 /usr/bin/convert
trap sway_cleanup EXIT

start_sway
read -r quorvane keyboard < <(install_for_user "$1" "$2" | paste -sd' ')
start_as_user "$keyboard" --hold
source "$here/program_session.sh"
# The colour of the screen's pixel at X,Y, as "R,G,B".
pixel() {
  as_user grim -t png - >"$sway_root/screen.png" 2>/dev/null &&
    /usr/bin/convert "$sway_root/screen.png" -format "%[fx:int(255*u.r)],%[fx:int(255*u.g)],%[fx:int(255*u.b)]" \
      -crop "1x1+$1+$2" info:
}

start_after_onboarding "$quorvane"
# A terminal in front, to take the keyboard back once the shelf closes.
typed=$HOME/typed.txt
start_as_user foot sh -c "IFS= read -r line; printf '%s' \"\$line\" > '$typed'" >"$sway_root/foot.log" 2>&1
wait_for 20 focused_app_is foot || fail "foot did not get the focus"
desktop=$(pixel 640 4)
below=$(pixel 640 790)
sleep 0.5
! shelf_shown || fail "the shelf is shown at a start after onboarding"

as_user "$quorvane" >>"$log" 2>&1 || fail "the second start ended with status $?"
wait_for 20 shelf_shown || fail "the second start did not open the shelf"
# The panel hangs from the top edge, centred, over the terminal.
top_changed() { [[ "$(pixel 640 4)" != "$desktop" ]]; }
wait_for 10 top_changed || fail "nothing is drawn at the top edge (still $desktop)"
[[ "$(pixel 640 790)" == "$below" ]] || fail "the shelf reaches the bottom of the screen"

wait_for 10 page_is "document.activeElement === document.querySelector('.shelf-search input')" ||
  fail "the search box does not have the focus"
as_user "$keyboard" "text:harbour" || fail "the virtual keyboard could not type"
wait_for 10 page_is "document.querySelector('.shelf-search input').value === 'harbour'" ||
  fail "typed keys did not reach the shelf (search box: $(q --eval "document.querySelector('.shelf-search input')?.value"))"
# Escape clears the search first, then closes the shelf.
as_user "$keyboard" Escape Escape
wait_for 10 eval '! shelf_shown' || fail "Escape did not close the shelf"
# The compositor hands the keyboard back to the terminal.
as_user "$keyboard" "text:back in the terminal" Return
wait_for 10 test -s "$typed" || fail "the keyboard did not come back to the terminal"
[[ "$(cat "$typed")" == "back in the terminal" ]] || fail "the terminal read [$(cat "$typed")]"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
