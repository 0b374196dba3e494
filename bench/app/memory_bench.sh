#!/usr/bin/env bash
# Private memory of the program and all its WebKit processes under Xvfb with openbox and xcompmgr: with 10,000
# texts, with 10,000 texts and 11 screenshots of 3840 x 2160, and over 50 openings of the shelf after 10 warm-up
# ones (each opening waits for the cards, then Escape closes the shelf), measured 3 s and 35 s after the last
# close. Private memory is Private_Clean + Private_Dirty of /proc/<pid>/smaps_rollup. The machine may be shared
# (and a library's clean pages count as private only while no other process maps them).
# Usage: memory_bench.sh <quorvane executable> [openings]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"

program="${1:?usage: memory_bench.sh <quorvane executable> [openings]}"
openings="${2:-50}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3
require_qinvoke
trap session_cleanup EXIT
start_xvfb
make_home
start_desktop

# Private memory in MB of the program and every process below it.
tree_private_mb() {
  local pid _
  while read -r pid _; do
    awk '/^Private_(Clean|Dirty):/ {s += $2} END {print s + 0}' "/proc/$pid/smaps_rollup" 2>/dev/null
  done < <(process_family "$app_pid" program) | awk '{s += $1} END {printf "%.1f", s / 1024}'
}

# seed COUNT SCREENSHOTS: COUNT short texts and SCREENSHOTS full-screen pictures among the newest items.
seed() {
  local images_dir="$XDG_DATA_HOME/com.quorvane.app/images" i when
  sql "DELETE FROM clipboard_items; UPDATE settings SET value = '100000' WHERE key = 'history_limit';
       WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $1)
       INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size)
       SELECT 'seed-' || i, 'hash-' || i, 'text', 'Seeded note ' || i || ' about the harbour and the quay', t, t, 40
       FROM (SELECT i, strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || (i + 600) || ' seconds') AS t FROM n);" >/dev/null
  mkdir -p "$images_dir"
  for ((i = 0; i < $2; i++)); do
    [[ -f "$images_dir/shot-$i.png" ]] ||
      /usr/bin/convert -size 3840x2160 gradient:"#1d2b4f-#c8d7ef" -font DejaVu-Sans -pointsize 120 \
        -fill white -gravity center -annotate 0 "screenshot $i" "$images_dir/shot-$i.png"
    when=$(date -u -d "@$(($(date +%s) - i * 7 - 1))" +%Y-%m-%dT%H:%M:%S.000Z)
    sql "INSERT INTO clipboard_items (id, content_hash, kind, image_path, created_at, last_copied_at, byte_size)
         VALUES ('shot-$i', 'shot-hash-$i', 'image', 'images/shot-$i.png', '$when', '$when', 33177600);"
  done
}

start_program_onboarded "$program"
stop_program

stage_closed() { page_is "document.querySelector('.stage[data-state=closed]')"; }
cards_built() { page_is "document.querySelectorAll('.clip-card').length > 0"; }
open_and_close() {
  xdotool key --clearmodifiers alt+shift+v
  wait_for 20 stage_open || fail "the shelf did not open"
  wait_for 20 cards_built || fail "the shelf built no cards"
  sleep 1
  xdotool key Escape
  wait_for 20 stage_closed || fail "the shelf did not close"
  sleep 0.3
}

echo "private memory, all processes ($(basename "$program"), Xvfb $DISPLAY; shared machine)"
for screenshots in 0 11; do
  seed 10000 "$screenshots"
  start_program "$program"
  wait_for 30 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the page did not come up"
  sleep 3
  at_start=$(tree_private_mb)
  for _ in 1 2 3; do open_and_close; done
  sleep 3
  echo "10,000 texts + $screenshots screenshots: $at_start MB at start, $(tree_private_mb) MB after 3 openings"
  if ((screenshots == 11)); then
    for _ in $(seq 7); do open_and_close; done
    warm=$(tree_private_mb)
    for _ in $(seq "$openings"); do open_and_close; done
    sleep 3
    echo "openings: $warm MB after 10, $(tree_private_mb) MB after $openings more"
    # The web process gives back what its caches kept at its next memory check (every 30 s).
    sleep 32
    echo "openings: $(tree_private_mb) MB 35 s after the last close"
  fi
  stop_program
done
