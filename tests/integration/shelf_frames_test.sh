#!/usr/bin/env bash
# The shelf's opening and closing pictures start and end where the page does: under Xvfb with openbox (and
# xcompmgr unless QUORVANE_TEST_COMPOSITOR=0), the window's rectangle of the screen is grabbed every 4 ms through
# an opening and a closing (shelf_open_probe). An opening after one that showed the cards starts without them (the
# entrance grows from the closed notch, not over the last picture of the opening before), and a closing takes the
# cards off the screen before the window is hidden (they stayed there, the last picture of the opening, until
# then).
# Usage: shelf_frames_test.sh <quorvane executable> <shelf_open_probe executable>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xvfb_session.sh"
source "$here/shelf_page_session.sh"

program="${1:?usage: shelf_frames_test.sh <quorvane executable> <shelf_open_probe executable>}"
probe="${2:?usage: shelf_frames_test.sh <quorvane executable> <shelf_open_probe executable>}"
skip_without Xvfb xdpyinfo xdotool xprop xwininfo xsetroot openbox sqlite3 python3
require_qinvoke
trap session_cleanup EXIT

start_xvfb
make_home
start_desktop_unless_clipped
xsetroot -solid '#3a6ea5'
start_program_onboarded "$program"
seed_items 30 0

shelf_closed() { page_is "document.querySelector('.stage[data-state=closed]')" && ! shelf_window_visible; }
open_shelf() {
  xdotool key --clearmodifiers alt+shift+v
  wait_for 20 stage_open || fail "Alt+Shift+V did not open the shelf"
}
close_shelf() {
  xdotool key --clearmodifiers alt+shift+v
  wait_for 20 shelf_closed || fail "Alt+Shift+V did not close the shelf"
}

open_shelf
window=$(xdotool search --onlyvisible --name '^Quorvane$' | head -n 1)
read -r x y w h < <(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
((x + w > sw)) && w=$((sw - x))
((y + h > sh)) && h=$((sh - y))
# The item area, inside the window: the cards' strip less its edges (the selection's outline, the footer).
area=$(q --eval '(() => { const b = document.querySelector(".card-strip").getBoundingClientRect();
  return [Math.round(b.left) + 2, Math.round(b.top) + 8, Math.round(b.width) - 4, Math.round(b.height) - 36].join(","); })()' |
  tr -d '"')
[[ "$area" =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || fail "the item area was not found ($area)"

# probe_run WHAT: the probe's lines for one press of Alt+Shift+V, with the item area as its one region.
probe_run() {
  "$probe" --grab "$x,$y,$w,$h" --window "$window" --region "$area" --for 1500 ${QUORVANE_TEST_FRAMES:+--save "$QUORVANE_TEST_FRAMES/$1"} >"$session_root/$1.txt" ||
    fail "$1: the probe failed"
}

close_shelf
sleep 0.5
failures=()

# The opening after one that showed the cards: its first picture on the screen holds none.
probe_run opening
wait_for 20 stage_open || fail "the shelf did not open"
figures=$(python3 "$here/../../bench/shelf/frames.py" <"$session_root/opening.txt")
[[ "$figures" == *" stale=0 "* ]] ||
  failures+=("the opening starts from the last picture of the one before: $figures")

# The closing: some grab before the window's unmap shows the item area with no cards (one colour: the folded
# panel's or the desktop's).
sleep 0.5
probe_run closing
wait_for 20 shelf_closed || fail "the shelf did not close"
shown=$(awk '$1 == "unmap" { unmapped = $2 } $1 == "frame" && $2 >= 0 { t[++n] = $2; s[n] = $5 }
  END {
    if (unmapped == "") { print "no unmap"; exit }
    for (i = 1; i <= n; ++i) if (t[i] < unmapped && s[i] == 1) { print "yes"; exit }
    print "cards until the unmap at " unmapped " us"
  }' "$session_root/closing.txt")
[[ "$shown" == yes ]] || failures+=("the closing leaves the cards on the screen: $shown")

((${#failures[@]} == 0)) || fail "$(printf '%s\n' "${failures[@]}")"
echo "PASS: the opening starts from the notch and the closing takes the cards away ($figures)"
