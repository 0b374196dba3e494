#!/usr/bin/env bash
# The onboarding screen on a headless sway with only WAYLAND_DISPLAY set: the compositor owns global keys, so
# instead of a warning that the shortcut could not be registered the screen shows the line to add to sway's
# configuration, and the settings snapshot says which backend runs. Where the session bus has the desktop portal's
# GlobalShortcuts (here a stand-in on a private bus), the program binds Alt+Shift+V through it, the screen says that
# no binding is needed, and the portal's presses of the key open the shelf; a portal that binds the shortcut to no
# key leaves the binding to add on the screen.
# Usage: onboarding_test.sh QUORVANE_BINARY FAKE_PORTAL_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv sqlite3 python3 dbus-daemon
trap sway_cleanup EXIT

start_sway
read -r quorvane portal < <(install_for_user "$1" "$2" | paste -sd' ')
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
kill -TERM "$program_pid"
wait "$program_pid"

# The portal on the session bus at its usual place, $XDG_RUNTIME_DIR/bus.
start_as_user dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus"
wait_for 10 test -S "$XDG_RUNTIME_DIR/bus" || fail "the session bus did not start"
portal_log=$sway_root/portal.log
# start_portal [--no-trigger]: the stand-in portal, owning its name; sets portal_pid.
start_portal() {
  start_as_user "$portal" "$@" >"$portal_log" 2>&1
  portal_pid=$!
  wait_for 10 grep -q ready "$portal_log" || fail "the portal did not start: $(cat "$portal_log")"
}

start_portal --no-trigger
start_program "$quorvane"
wait_for 20 page_is "document.querySelector('.onboarding')" || fail "the onboarding screen is not shown"
grep -qx "bound open-shelf ALT+SHIFT+v" "$portal_log" || fail "the portal was asked for [$(cat "$portal_log")]"
wait_for 10 page_is "document.querySelector('.binding-line')" ||
  fail "no binding is shown though the portal gave the shortcut no key"
kill -TERM "$program_pid" "$portal_pid"
wait "$program_pid" "$portal_pid"

start_portal

start_program "$quorvane"
wait_for 20 page_is "document.querySelector('.onboarding')" || fail "the onboarding screen is not shown"
grep -qx "bound open-shelf ALT+SHIFT+v" "$portal_log" || fail "the portal was asked for [$(cat "$portal_log")]"
wait_for 10 page_is "document.querySelector('.gate-actions [role=status]')" || fail "the screen says nothing of the shortcut"
said=$(q --eval "document.querySelector('.gate-actions [role=status]').textContent")
[[ "$said" == '"The desktop hands Alt Shift V to Quorvane: no binding is needed."' ]] || fail "the screen says $said"
! page_is "document.querySelector('.binding-line')" || fail "a binding is shown though the portal holds the key"

q complete_onboarding >/dev/null || fail "onboarding could not be completed"
q hide_shelf >/dev/null || fail "the shelf could not be hidden"
wait_for 10 eval '! shelf_shown' || fail "the shelf did not hide"
kill -USR1 "$portal_pid" && kill -USR2 "$portal_pid"
wait_for 20 shelf_shown || fail "the portal's press of the shortcut did not open the shelf"
kill -0 "$program_pid" || fail "the program ended"
echo "PASS"
