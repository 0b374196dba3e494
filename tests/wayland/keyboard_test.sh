#!/usr/bin/env bash
# The tests' virtual keyboard types into a Wayland terminal (foot) on a headless sway: the keys reach the focused
# window with the keymap's characters, shifted ones included.
# Usage: keyboard_test.sh VIRTUAL_KEYBOARD_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv foot
trap sway_cleanup EXIT

start_sway
keyboard=$(install_for_user "$1")
out=$HOME/typed.txt
start_as_user "$keyboard" --hold
start_as_user foot sh -c "IFS= read -r line; printf '%s' \"\$line\" > '$out'" >"$sway_root/foot.log" 2>&1
wait_for 20 focused_app_is foot || fail "foot did not get the focus"
as_user "$keyboard" "text:Typed by the test: 1+1" Return || fail "the virtual keyboard could not type"
wait_for 10 test -s "$out" || { cat "$sway_root/foot.log"; fail "nothing reached the terminal"; }
[[ "$(cat "$out")" == "Typed by the test: 1+1" ]] || fail "the terminal read [$(cat "$out")]"
echo "PASS"
