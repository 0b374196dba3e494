#!/usr/bin/env bash
# A file system that stops answering (the test file system of tests/tools/hang_fs, as a dead sshfs or NFS mount
# would) holds nothing up in the running program: the shelf opens with cards of files whose look and whose read
# never answer, the commands keep answering while their previews wait, the drag of such a card answers its
# error, and a copy of such a path is stored as text, followed by the next copy. The mount is unmounted at the
# end, also when the test fails.
# Usage: hung_file_system_test.sh <quorvane executable> <hang_fs executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: hung_file_system_test.sh <quorvane executable> <hang_fs executable>}"
hang_fs="${2:?usage: hung_file_system_test.sh <quorvane executable> <hang_fs executable>}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3 xclip fusermount3
require_qinvoke
[[ -r /dev/fuse && -w /dev/fuse ]] || { echo "SKIP: no usable /dev/fuse on this machine"; exit 77; }

fs_pid=""
mount_dir=""
# A killed server fails every call still waiting on it, so the program's threads are let go before it stops.
cleanup() {
  if [[ -n "$fs_pid" ]]; then kill -KILL "$fs_pid" 2>/dev/null; wait "$fs_pid" 2>/dev/null; fi
  if [[ -n "$mount_dir" ]]; then fusermount3 -u -z "$mount_dir" >/dev/null 2>&1; fi
  session_cleanup
}
trap cleanup EXIT

start_xvfb
make_home
start_desktop
start_program_onboarded "$program"
stop_program

mount_dir="$session_root/mount"
mkdir -p "$mount_dir"
"$hang_fs" "$mount_dir" -f -o auto_unmount >"$session_root/hang_fs.log" 2>&1 &
fs_pid=$!
if ! wait_for 20 test -e "$mount_dir/still.txt"; then
  echo "SKIP: the FUSE mount was refused: $(cat "$session_root/hang_fs.log")"
  exit 77
fi

when=$(date -u +%Y-%m-%dT%H:%M:%S.000Z)
sql "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, link_title, created_at, last_copied_at, byte_size)
     VALUES ('stat', 'hash-stat', 'file_reference', '$mount_dir/stat-hangs/picture.png', 'picture.png', '$when', '$when', 10),
            ('read', 'hash-read', 'file_reference', '$mount_dir/read-hangs/picture.png', 'picture.png', '$when', '$when', 10),
            ('note', 'hash-note', 'text', 'a note beside them', NULL, '$when', '$when', 18);" ||
  fail "the store could not be seeded"

start_program "$program"
wait_for 30 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the page did not come up"

xdotool key --clearmodifiers alt+shift+v
wait_for 20 stage_open || fail "Alt+Shift+V did not open the shelf with cards of files that do not answer"
wait_for 20 page_is "document.querySelectorAll('.clip-card').length == 3" || fail "the shelf did not show the 3 cards"
# The page asked for both files' previews as the cards came; the program answers meanwhile.
[[ "$(q list_history '{"query": "note", "limit": 10, "kind": null, "origin": null, "collectionId": null}')" == *"a note beside them"* ]] ||
  fail "a search was not answered while the previews waited"

drag_answer="$(q start_item_drag '{"id": "stat"}' 2>&1)"
[[ "$drag_answer" == *"unsupported clipboard payload"* ]] || fail "the drag of a file that does not answer gave: $drag_answer"

# The monitor gives up on the copied path and goes on with the next copy.
printf '%s' "$mount_dir/stat-hangs-copied/picture.png" | xclip -selection clipboard >/dev/null 2>&1
stored() { [[ "$(sql "SELECT kind FROM clipboard_items WHERE plain_text = '$1'")" == "$2" ]]; }
wait_for 20 stored "$mount_dir/stat-hangs-copied/picture.png" text || fail "the copied path was not stored as text"
printf '%s' "copied after the hung path" | xclip -selection clipboard >/dev/null 2>&1
wait_for 20 stored "copied after the hung path" text || fail "the copy after the hung path was not stored"

waits=$(grep -c '^waiting ' "$session_root/hang_fs.log")
((waits >= 3)) || fail "the test file system saw $waits waiting calls, expected the two cards' and the copy's"
page_is "true" || fail "the page stopped answering"
echo "PASS"
