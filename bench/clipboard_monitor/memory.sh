#!/usr/bin/env bash
# Resident memory of the running program (its own process; the web process beside it for reference): at start,
# after 1,000 small copies, and 10 s and 60 s after three 5 MiB texts and three 3840 x 2160 photo-like images,
# all copied through the real X11 clipboard.
# Usage: memory.sh [QUORVANE_BINARY]   (default: build/quorvane)
set -uo pipefail
source "$(dirname "$0")/bench_session.sh"
program=$(realpath "${1:-build/quorvane}")
skip_without Xvfb xdpyinfo xclip sqlite3 /usr/bin/convert
trap session_cleanup EXIT
start_xvfb

# The large copies are made before the program starts, so that making them costs no time between the copies.
fixtures=$(mktemp -d /tmp/quorvane-bench-memory.XXXXXX)
for i in 1 2 3; do
  head -c $((5 * 1024 * 1024 * 3 / 4)) /dev/urandom | base64 -w 100 | head -c $((5 * 1024 * 1024)) >"$fixtures/text$i.txt"
  /usr/bin/convert -size 3840x2160 -seed "$i" plasma:fractal "$fixtures/image$i.png"
done

start_program "$program"
report() { printf '%-44s program %7s MB   web process %7s MB\n' "$1" "$(rss_mb "$program_pid")" "$(rss_mb "$(web_process_pid)")"; }
echo "resident memory ($(basename "$program"), Xvfb $DISPLAY)"
report "at start"

for i in $(seq 1000); do
  copy_text "small copy $i"
  sleep 0.03
done
sleep 2
report "after 1,000 small copies ($(sql "SELECT COUNT(*) FROM clipboard_items") rows kept)"

# wait_rows N: waits (60 s at most) until the store holds N large rows.
large_rows() { sql "SELECT COUNT(*) FROM clipboard_items WHERE kind = 'image' OR byte_size > 1000000"; }
has_large_rows() { (($(large_rows) >= $1)); }
wait_rows() { wait_for 60 has_large_rows "$1"; }
for i in 1 2 3; do
  xclip -selection clipboard -i "$fixtures/text$i.txt" >/dev/null 2>&1
  wait_rows $((2 * i - 1)) || echo "text $i was not stored"
  xclip -selection clipboard -t image/png -i "$fixtures/image$i.png" >/dev/null 2>&1
  wait_rows $((2 * i)) || echo "image $i was not stored"
done
report "right after the large copies"
sleep 10
report "10 s after the large copies"
sleep 50
report "60 s after the large copies"
rm -rf "$fixtures"
