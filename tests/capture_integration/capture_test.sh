#!/usr/bin/env bash
# Copies with real X11 clients while the program runs under Xvfb, and checks what lands in the store.
# Usage: capture_test.sh QUORVANE_BINARY CLIP_OWNER_BINARY
set -uo pipefail
quorvane=$1
clip_owner=$2
for tool in Xvfb xclip xdotool sqlite3 /usr/bin/convert; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool missing"; exit 77; }
done

work=$(mktemp -d /tmp/quorvane-capture-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

export HOME=$work/home XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
db=$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3

mkfifo "$work/displayfd"
exec 3<>"$work/displayfd"
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 display_number <&3 || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$display_number

failures=0
# check NAME SQL EXPECTED [SECONDS]: polls the store until the query gives EXPECTED. The deadlines are generous:
# on a loaded machine a capture, and text recognition above all, can take many times its usual time.
check() {
  local name=$1 sql=$2 expected=$3 seconds=${4:-20} got=""
  local deadline=$((SECONDS + seconds))
  while ((SECONDS <= deadline)); do
    got=$(sqlite3 -cmd ".timeout 2000" "$db" "$sql" 2>/dev/null)
    [[ "$got" == "$expected" ]] && { echo "ok: $name"; return 0; }
    sleep 0.2
  done
  echo "FAIL: $name: expected [$expected], got [$got]"
  failures=$((failures + 1))
}
copy_text() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }
offer() {  # offer TARGET=FILE ...: a client offering several targets at once
  "$clip_owner" --seconds 20 "$@" >"$work/owner.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do grep -q ready "$work/owner.out" 2>/dev/null && return; sleep 0.05; done
}
rows() { sqlite3 -cmd ".timeout 2000" "$db" "SELECT COUNT(*) FROM clipboard_items $1"; }

copy_text "copied before the start"
"$quorvane" >"$work/quorvane.log" 2>&1 &
quorvane_pid=$!
pids+=($quorvane_pid)
# The first start shows onboarding once set-up, which starts the monitor first, has run.
for _ in $(seq 300); do xdotool search --onlyvisible --name '^Quorvane$' >/dev/null 2>&1 && break; sleep 0.1; done
[[ -f "$db" ]] || { echo "FAIL: the program made no store"; exit 1; }
sleep 1.5
check "content present before start is not captured" "SELECT COUNT(*) FROM clipboard_items" "0" 1

copy_text "hello from xclip"
check "plain text" "SELECT kind || '|' || plain_text FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1" \
  "text|hello from xclip"

printf 'Styled words' >"$work/styled.txt"
printf '<p><b>Styled</b> words</p>' >"$work/styled.html"
offer UTF8_STRING="$work/styled.txt" text/html="$work/styled.html"
check "HTML with text" "SELECT kind || '|' || plain_text || '|' || rich_text FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1" \
  "rich_text|Styled words|<p><b>Styled</b> words</p>"

/usr/bin/convert -size 640x200 xc:white -font DejaVu-Sans -pointsize 48 -fill black \
  -draw "text 30,90 'Quorvane reads'" -draw "text 30,160 'this picture'" "$work/words.png"
xclip -selection clipboard -t image/png -i "$work/words.png" >/dev/null 2>&1
check "PNG image" "SELECT kind || '|' || plain_text FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1" \
  "image|Image 640×200"
image_path=$(sqlite3 "$db" "SELECT image_path FROM clipboard_items WHERE kind = 'image' LIMIT 1")
[[ -f "$XDG_DATA_HOME/com.quorvane.app/$image_path" ]] && echo "ok: image file stored" \
  || { echo "FAIL: image file $image_path missing"; failures=$((failures + 1)); }
check "recognised text stored" \
  "SELECT replace(ocr_text, char(10), ' ') FROM clipboard_items WHERE kind = 'image'" "Quorvane reads this picture" 60

# An owner that offers the image only as JPEG: the pasteboard presents it as PNG, decoded and re-encoded.
/usr/bin/convert -size 320x120 gradient:navy-skyblue -quality 90 "$work/photo.jpg"
xclip -selection clipboard -t image/jpeg -i "$work/photo.jpg" >/dev/null 2>&1
check "JPEG-only image" "SELECT kind || '|' || plain_text || '|' || (image_path IS NOT NULL) FROM clipboard_items
  ORDER BY last_copied_at DESC LIMIT 1" "image|Image 320×120|1"
# A picture without words keeps the empty text: recognition ran and is not made again.
check "recognition without text is recorded" \
  "SELECT quote(ocr_text) FROM clipboard_items WHERE plain_text = 'Image 320×120'" "''" 60

mkdir -p "$work/files" && printf 'report' >"$work/files/report.txt"
printf 'file://%s/files/report.txt\r\n' "$work" >"$work/uris"
printf 'copy\nfile://%s/files/report.txt' "$work" >"$work/gnome"
offer text/uri-list="$work/uris" x-special/gnome-copied-files="$work/gnome"
check "file list" "SELECT kind || '|' || plain_text || '|' || link_title FROM clipboard_items ORDER BY last_copied_at DESC LIMIT 1" \
  "file_reference|$work/files/report.txt|report.txt"

printf 'hunter2-correct-horse' >"$work/password.txt"
printf 'secret' >"$work/hint"
before=$(rows "")
offer UTF8_STRING="$work/password.txt" x-kde-passwordManagerHint="$work/hint"
sleep 1.5
check "concealed copy from a password manager is skipped" "SELECT COUNT(*) FROM clipboard_items" "$before" 1

token_for() { printf 'ghp_%s%s' "$1" "$(printf 'a%.0s' $(seq 32))"; }
set_policy() { sqlite3 -cmd ".timeout 2000" "$db" "UPDATE settings SET value = '$1' WHERE key = 'secret_policy'"; }
set_policy dont_save
copy_text "$(token_for A1B2)"
sleep 1.5
# Once a later copy is stored, the monitor is past the token, so the next policy cannot reach it.
copy_text "after the dropped token"
check "the copy after the dropped token" "SELECT COUNT(*) FROM clipboard_items WHERE plain_text = 'after the dropped token'" "1"
check "token under dont_save leaves no row" "SELECT COUNT(*) FROM clipboard_items WHERE is_sensitive = 1" "0" 1
set_policy keep
copy_text "$(token_for C3D4)"
check "token under keep" "SELECT secret_kind IS NOT NULL, secret_expires_at IS NULL FROM clipboard_items WHERE is_sensitive = 1" "1|1"
set_policy expire_5m
copy_text "$(token_for E5F6)"
check "token under expire_5m gets an expiry" \
  "SELECT COUNT(*) FROM clipboard_items WHERE is_sensitive = 1 AND secret_expires_at > created_at" "1"

# A recognition cut off by a crash is made up for after the next start.
kill -9 "$quorvane_pid"
wait "$quorvane_pid" 2>/dev/null
sqlite3 -cmd ".timeout 2000" "$db" "UPDATE clipboard_items SET ocr_text = NULL WHERE plain_text = 'Image 640×200'"
"$quorvane" >>"$work/quorvane.log" 2>&1 &
quorvane_pid=$!
pids+=($quorvane_pid)
check "recognition cut off by a crash is made up for at the next start" \
  "SELECT replace(ocr_text, char(10), ' ') FROM clipboard_items WHERE plain_text = 'Image 640×200'" \
  "Quorvane reads this picture" 60

if ! kill -0 "$quorvane_pid" 2>/dev/null; then
  echo "FAIL: the program is no longer running"; failures=$((failures + 1))
fi
if ((failures > 0)); then
  echo "--- program output"; cat "$work/quorvane.log"
  exit 1
fi
echo "capture integration: all checks passed"
