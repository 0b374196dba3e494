#!/usr/bin/env bash
# What the shelf's page holds is what the screen shows: under Xvfb with openbox (and xcompmgr unless
# QUORVANE_TEST_COMPOSITOR=0, where the window is clipped to its panel instead), after each step of a
# session (the Snippets view, a snippet pasted with Ctrl+1, the shelf reopened, back to All items, a search, Ctrl+C
# on a file card whose file is gone) the shelf window is grabbed from the X server, and the region of the element
# that the step changed in the page differs from the grab before it; where the search took cards away, the screen
# shows the bare panel, not what was there before. QUORVANE_TEST_SURFACE chooses the shelf's surface (black, or
# frosted: semi-transparent, at its lightest); QUORVANE_TEST_SHOTS=DIR keeps the grabs there.
# Usage: shelf_pixels_test.sh <quorvane executable> <paste_target executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: shelf_pixels_test.sh <quorvane executable> <paste_target executable>}"
target="${2:?usage: shelf_pixels_test.sh <quorvane executable> <paste_target executable>}"
skip_without Xvfb xdpyinfo xdotool xprop xwininfo xsetroot openbox sqlite3 python3 /usr/bin/import /usr/bin/compare /usr/bin/convert
require_qinvoke
trap session_cleanup EXIT

start_xvfb
make_home
start_desktop_unless_clipped
xsetroot -solid '#3a6ea5'
start_program_onboarded "$program"
seed_items 30 3
when=$(date -u +%Y-%m-%dT%H:%M:%S.000Z)
sql "INSERT INTO snippets (id, title, body, created_at, updated_at) VALUES ('s1', 'Greeting', 'Hello there', '$when', '$when');
     INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size)
       VALUES ('gone', 'hash-gone', 'file_reference', '$session_root/gone/data.csv', '$when', '$when', 10);
     UPDATE settings SET value = '${QUORVANE_TEST_SURFACE:-black}' WHERE key = 'theme';
     UPDATE settings SET value = '35' WHERE key = 'darkness';" ||
  fail "the store could not be seeded"
stop_program
start_program "$program"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the program did not come up"

start_paste_target "$target"

open_shelf() {
  xdotool key --clearmodifiers alt+shift+v
  wait_for 20 stage_open || fail "Alt+Shift+V did not open the shelf"
}
side_item() { q --eval "[...document.querySelectorAll('.side-item')].find(b => b.textContent.startsWith('$1')).click()" >/dev/null; }
# region SELECTOR: x y width height of the element in the window, as the page lays it out.
region() {
  q --eval "(() => { const r = document.querySelector('$1')?.getBoundingClientRect();
    return r ? [r.x, r.y, r.width, r.height].map(Math.round).join(' ') : ''; })()" | tr -d '"'
}
shot=0
# grab: the screen where the shelf window is, as the user sees it (through the compositor, over the desktop).
grab() {
  local window x y w h
  shot=$((shot + 1))
  window="$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1)"
  read -r x y w h < <(xwininfo -id "$window" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4}
    /Absolute upper-left Y/ {y=$4} /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  [[ -n "$h" ]] && /usr/bin/import -window root -crop "${w}x${h}+${x}+${y}" +repage "$session_root/shot-$shot.png" \
    2>/dev/null || fail "the shelf window could not be grabbed"
}
# changed_on_screen WHAT SELECTOR: the element's region differs between the last two grabs, within 5 s (the
# page has painted the step by then, or the screen is stale).
changed_on_screen() {
  local what=$1 rect x y w h differing _
  rect="$(region "$2")"
  [[ -n "$rect" ]] || fail "$what: the page has no $2"
  read -r x y w h <<<"$rect"
  for _ in $(seq 25); do
    differing="$(/usr/bin/compare -metric AE -crop "${w}x${h}+${x}+${y}" "$session_root/shot-$((shot - 1)).png" \
      "$session_root/shot-$shot.png" null: 2>&1 | cut -d' ' -f1)"
    if [[ "$differing" =~ ^[0-9]+$ ]] && ((differing > 200)); then return 0; fi
    sleep 0.2
    rm -f "$session_root/shot-$shot.png"
    shot=$((shot - 1))
    grab
  done
  fail "$what: the screen still shows the earlier picture where the page changed $2 ($rect)"
}

open_shelf
surface="${QUORVANE_TEST_SURFACE:-black}"
wait_for 10 page_is "document.documentElement.dataset.surface === '$surface'" || fail "the shelf's surface is not $surface"
sleep 0.5
grab
side_item Snippets
wait_for 10 page_is "document.querySelector('.snippet-card, .clip-card')?.textContent.includes('Greeting')" ||
  fail "the Snippets view shows no snippet"
grab
changed_on_screen "the Snippets view" ".card-strip"

xdotool key --clearmodifiers ctrl+1
wait_for 10 bash -c "[[ \"\$(cat '$pasted' 2>/dev/null)\" == 'Hello there' ]]" || fail "Ctrl+1 did not paste the snippet"
wait_for 10 page_is "document.querySelector('.stage[data-state=closed]')" || fail "the shelf did not close after the paste"
open_shelf
sleep 0.5
grab
side_item "All items"
wait_for 10 page_is "document.querySelectorAll('.clip-card').length > 3" || fail "All items shows no cards"
grab
changed_on_screen "back to All items" ".card-strip"

# The second card's place, which the search leaves empty.
emptied="$(q --eval "(() => { const r = document.querySelectorAll('.card-strip .clip-card')[1]?.getBoundingClientRect();
  return r ? [r.x + 2, r.y + 2, r.width - 4, r.height - 4].map(Math.round).join(' ') : ''; })()" | tr -d '"')"
[[ -n "$emptied" ]] || fail "All items has no second card"
xdotool type --delay 40 'data.csv'
wait_for 10 page_is "document.querySelector('.foot-count').textContent === '1 item'" || fail "the search found not one item"
grab
changed_on_screen "the search" ".card-strip"
# bare AREA: the last grab shows the bare panel there (a flat colour: the standard deviation of its intensity
# under half a level of 255; a card's ghost behind a semi-transparent panel makes it 0.7), within 5 s.
bare() {
  local x y w h spread _
  read -r x y w h <<<"$1"
  for _ in $(seq 25); do
    spread="$(/usr/bin/convert "$session_root/shot-$shot.png" -crop "${w}x${h}+${x}+${y}" +repage -colorspace gray \
      -format '%[fx:int(10 * 255 * standard_deviation)]' info:)"
    [[ "$spread" =~ ^[0-9]+$ ]] && ((spread < 5)) && return 0
    sleep 0.2
    rm -f "$session_root/shot-$shot.png"
    shot=$((shot - 1))
    grab
  done
  [[ -n "${QUORVANE_TEST_SHOTS:-}" ]] && cp "$session_root"/shot-*.png "$QUORVANE_TEST_SHOTS/"
  fail "the search: the screen still shows a card where the page has none ($1: its intensity's standard deviation $spread tenths of a level)"
}
bare "$emptied"

xdotool key --clearmodifiers ctrl+c
wait_for 10 page_is "document.querySelector('.shell-error, .notch-toast')" || fail "Ctrl+C on a gone file showed no message"
grab
changed_on_screen "the message" ".shell-error, .notch-toast"
[[ -n "${QUORVANE_TEST_SHOTS:-}" ]] && cp "$session_root"/shot-*.png "$QUORVANE_TEST_SHOTS/"
echo "PASS"
