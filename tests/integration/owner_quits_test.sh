#!/usr/bin/env bash
# A copy outlives the application it was copied in: under Xvfb with openbox, text offered by a clipboard owner is
# stored, the owner quits, and the program takes the clipboard over with that item (recording no new copy), so that
# Ctrl+V in another window pastes it. A secret kept so leaves the clipboard at its expiry, with its row. A concealed
# copy (a password manager's) is not kept once its owner quits.
# Usage: owner_quits_test.sh <quorvane executable> <clip_owner executable> <paste_target executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: owner_quits_test.sh <quorvane> <clip_owner> <paste_target>}"
owner="${2:?usage: owner_quits_test.sh <quorvane> <clip_owner> <paste_target>}"
target="${3:?usage: owner_quits_test.sh <quorvane> <clip_owner> <paste_target>}"
skip_without Xvfb xdpyinfo xdotool xclip xprop openbox sqlite3 python3
start_onboarded_session "$program"

# offer_until_stored TEXT [TARGET=FILE...]: a clip_owner offering TEXT (and the other targets) runs in the
# background as owner_pid.
offer() {
  local text=$1
  shift
  printf '%s' "$text" >"$session_root/offered.txt"
  "$owner" --seconds 60 UTF8_STRING="$session_root/offered.txt" "$@" >"$session_root/owner.out" 2>&1 &
  owner_pid=$!
  session_pids+=("$owner_pid")
  wait_for 10 grep -q ready "$session_root/owner.out" || fail "the clipboard owner did not take the clipboard"
}
quit_owner() {
  kill -TERM "$owner_pid"
  wait "$owner_pid" 2>/dev/null
  forget_pid "$owner_pid"
}
clipboard_is() { [[ "$(xclip -selection clipboard -o 2>/dev/null)" == "$1" ]]; }
rows() { sql "SELECT count(*) || ' ' || coalesce(sum(copy_count), 0) FROM clipboard_items;"; }

text="kept after its application quit"
offer "$text"
stored() { [[ "$(sql "SELECT count(*) FROM clipboard_items WHERE plain_text = '$text';")" == 1 ]]; }
wait_for 20 stored || fail "the copy was not stored"
before="$(rows)"
quit_owner
wait_for 10 clipboard_is "$text" || fail "the clipboard is empty after its owner quit"

start_paste_target "$target"
pasted_is() { [[ "$(cat "$pasted" 2>/dev/null)" == "$1" ]]; }
xdotool key --clearmodifiers ctrl+v
wait_for 10 pasted_is "$text" || fail "Ctrl+V in another window pasted '$(cat "$pasted" 2>/dev/null)'"
sleep 1
[[ "$(rows)" == "$before" ]] || fail "taking the clipboard over recorded a copy: rows and copies $(rows), were $before"

# A secret kept after its owner quit leaves the clipboard when it expires.
token="ghp_0123456789abcdefghijklmnopqrstuvwxyzAB"
offer "$token"
token_rows() { sql "SELECT count(*) FROM clipboard_items WHERE plain_text = '$token' AND is_sensitive = 1;"; }
token_stored() { [[ "$(token_rows)" == 1 ]]; }
wait_for 20 token_stored || fail "the token was not stored as a secret"
sql "UPDATE clipboard_items SET secret_expires_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '+6 seconds')
     WHERE plain_text = '$token';"
quit_owner
wait_for 5 clipboard_is "$token" || fail "the token was not kept on the clipboard after its owner quit"
wait_for 30 eval '! clipboard_is "$token"' || fail "the expired token stayed on the clipboard"
[[ "$(token_rows)" == 0 ]] || fail "the expired token's row stayed"

# A concealed copy is not stored, so nothing is kept when its owner quits.
printf 'secret' >"$session_root/hint"
offer "hunter2-correct-horse" x-kde-passwordManagerHint="$session_root/hint"
wait_for 10 clipboard_is "hunter2-correct-horse" || fail "the concealed copy is not on the clipboard"
quit_owner
sleep 1.5
! clipboard_is "hunter2-correct-horse" || fail "the concealed copy was kept"
! clipboard_is "$text" || fail "an older item took the place of the concealed copy"
echo "PASS"
