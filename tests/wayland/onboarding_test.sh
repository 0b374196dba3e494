#!/usr/bin/env bash
# The onboarding screen on a headless sway with only WAYLAND_DISPLAY set: the compositor owns global keys, so
# instead of a warning that the shortcut could not be registered the screen shows the line to add to sway's
# configuration, and the settings snapshot says which backend runs.
# Usage: onboarding_test.sh QUORVANE_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv sqlite3 python3
trap sway_cleanup EXIT

start_sway
quorvane=$(install_for_user "$1")
source "$here/program_session.sh"

start_program "$quorvane"
wait_for 20 page_is "document.querySelector('.onboarding')" || fail "the onboarding screen is not shown"
wait_for 10 page_is "document.querySelector('.binding-line')" ||
  fail "no binding is shown (status: $(q --eval "document.querySelector('.gate-actions [role=status]')?.textContent"))"
line=$(q --eval "document.querySelector('.binding-line').textContent")
[[ "$line" == "\"bindsym Alt+Shift+v exec quorvane\"" ]] || fail "the binding shown is [$line]"
! page_is "document.querySelector('.onboarding .warn')" || fail "the X11 warning is shown on Wayland"
settings=$(q get_app_settings |
  python3 -c 'import json, sys; s = json.load(sys.stdin); print(s["desktop_backend"], s["desktop_name"], s["shortcut_registered"], sep="/")')
[[ "$settings" == "wayland/sway/False" ]] || fail "the snapshot says [$settings]"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
