#!/usr/bin/env bash
# Pastes on a headless sway with only WAYLAND_DISPLAY set: a copy made with wl-copy is stored, a second start of the
# program opens its shelf over the window in front, and Return pastes the newest item into that window through
# the program's virtual keyboard: Ctrl+V into a GTK window on the Wayland backend, Ctrl+Shift+V into a terminal
# (foot). The capture names the window's application by its Wayland application id. With the program's own
# settings window in front, a paste posts no keys (that window is the program's, whatever its process).
# Usage: paste_test.sh QUORVANE_BINARY VIRTUAL_KEYBOARD_BINARY PASTE_TARGET_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv foot wl-copy sqlite3 python3
trap sway_cleanup EXIT

start_sway
read -r quorvane keyboard target < <(install_for_user "$1" "$2" "$3" | paste -sd' ')
start_as_user "$keyboard" --hold
source "$here/program_session.sh"
start_after_onboarding "$quorvane"

# paste_newest TEXT: copies TEXT, waits until it is stored, opens the shelf by a second start and presses Return.
paste_newest() {
  local hex
  hex=$(printf '%s' "$1" | od -An -tx1 | tr -d ' \n')
  printf '%s' "$1" | as_user wl-copy >/dev/null 2>&1
  newest_is() { [[ "$(sql "SELECT hex(plain_text) FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1")" == "${hex^^}" ]]; }
  wait_for 20 newest_is ||
    fail "the copy [$1] was not stored (newest: $(sql "SELECT kind, hex(plain_text), source_app_id FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 2"))"
  as_user "$quorvane" >>"$log" 2>&1 || fail "the second start ended with status $?"
  wait_for 20 shelf_shown || fail "the second start did not open the shelf"
  wait_for 20 page_is "document.querySelector('.shelf-search input') === document.activeElement" ||
    fail "the shelf's search box does not have the focus"
  as_user "$keyboard" Return || fail "the virtual keyboard could not press Return"
  wait_for 20 eval '! shelf_shown' || fail "the shelf did not close for the paste"
}

gtk_text=$HOME/gtk.txt
start_as_user env GDK_BACKEND=wayland "$target" "$gtk_text" >"$sway_root/target.log" 2>&1
wait_for 20 focused_app_is paste-target || fail "the GTK window did not get the focus"
paste_newest "pasted into GTK"
holds() { [[ "$(cat "$1" 2>/dev/null)" == "$2" ]]; }
wait_for 20 holds "$gtk_text" "pasted into GTK" ||
  fail "the GTK window holds [$(cat "$gtk_text" 2>/dev/null)]"
[[ "$(sql "SELECT source_app_id FROM clipboard_items WHERE plain_text = 'pasted into GTK'")" == paste-target ]] ||
  fail "the capture's application is [$(sql "SELECT source_app_id FROM clipboard_items WHERE plain_text = 'pasted into GTK'")]"

# The terminal's line ends with the pasted text's line feed.
terminal_text=$HOME/terminal.txt
start_as_user foot sh -c "IFS= read -r line; printf '%s' \"\$line\" > '$terminal_text'" >"$sway_root/foot.log" 2>&1
wait_for 20 focused_app_is foot || fail "foot did not get the focus"
paste_newest "pasted into foot
"
wait_for 20 holds "$terminal_text" "pasted into foot" ||
  fail "the terminal read [$(cat "$terminal_text" 2>/dev/null)]"

q open_settings_window >/dev/null || fail "the settings window did not open"
wait_for 20 focused_app_is quorvane || fail "the settings window did not get the focus"
as_user "$quorvane" >>"$log" 2>&1 || fail "the second start ended with status $?"
wait_for 20 shelf_shown || fail "the second start did not open the shelf over the settings window"
newest=$(sql "SELECT id FROM clipboard_items ORDER BY last_copied_at DESC, rowid DESC LIMIT 1")
outcome=$(q paste_item "{\"id\":\"$newest\"}")
[[ "$outcome" == '{"pasted":false,"error":"paste_target_unavailable"}' ]] ||
  fail "a paste with the settings window in front answered $outcome"
echo "PASS"
