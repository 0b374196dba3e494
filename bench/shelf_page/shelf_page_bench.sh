#!/usr/bin/env bash
# Times the shelf's page in the running program under Xvfb (openbox, xcompmgr) with 1,000 items in the list
# (texts, links, colours and 100 images), and prints the medians of 10 runs:
#   open:   from "shelf-open" reaching the page to the first frame painted with the cards in the open stage;
#   search: from a key press in the search box to the first frame painted with the filtered cards.
# Both are read inside the page (performance.now at the event or key, then the second animation frame after the
# change, so the frame with the change has been painted), through the web inspector (qinvoke).
# Usage: bench/shelf_page/shelf_page_bench.sh build/quorvane
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"
program="${1:?usage: shelf_page_bench.sh <quorvane executable>}"
skip_without Xvfb xdpyinfo xdotool xprop openbox xcompmgr sqlite3 python3
require_qinvoke
trap session_cleanup EXIT
start_xvfb
make_home
start_desktop

start_program "$program"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up"
stop_program
sql "UPDATE settings SET value = 'true' WHERE key = 'onboarding_complete'; INSERT OR REPLACE INTO settings (key, value) VALUES ('history_limit', '5000');"
seed_items 1000 100
start_program "$program"
wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up again"

q --eval '
window.__bench = { open: [], search: [] };
const afterPaint = (done) => requestAnimationFrame(() => requestAnimationFrame(done));
__QUORVANE_SHELL__.listen("shelf-open", () => {
  const t0 = performance.now();
  const check = () => {
    const open = document.querySelector(".stage[data-state=open]");
    if (open && document.querySelectorAll(".clip-card").length > 0) {
      afterPaint(() => __bench.open.push(performance.now() - t0));
    } else requestAnimationFrame(check);
  };
  requestAnimationFrame(check);
});
window.addEventListener("keydown", (event) => {
  if (!event.target.matches || !event.target.matches(".shelf-search input")) return;
  const t0 = performance.now();
  const strip = document.querySelector(".strip-section");
  const seen = new MutationObserver(() => {
    seen.disconnect();
    afterPaint(() => __bench.search.push(performance.now() - t0));
  });
  seen.observe(strip, { childList: true, subtree: true, characterData: true });
}, true);
true' >/dev/null || fail "the measuring script could not be installed"

opened() { page_is "__bench.open.length >= $1 && document.querySelector('.stage[data-state=open]:not([data-entering])')"; }
closed() { page_is "document.querySelector('.stage[data-state=closed]')" && ! shelf_window_visible; }
for run in $(seq 1 10); do
  xdotool key --clearmodifiers alt+shift+v
  wait_for 15 opened "$run" || fail "opening $run was not measured"
  sleep 0.3
  if ((run < 10)); then
    xdotool key Escape
    wait_for 10 closed || fail "the shelf did not close after opening $run"
    sleep 0.3
  fi
done
# The search box has the focus; each digit narrows the 1,000 cards, each Backspace widens them again.
for digit in 1 2 3 4 5 6 7 8 9 0; do
  count=$(q --eval "__bench.search.length")
  xdotool key "$digit"
  wait_for 10 page_is "__bench.search.length > $count" || fail "the key $digit was not measured"
  sleep 0.3
  count=$(q --eval "__bench.search.length")
  xdotool key BackSpace
  wait_for 10 page_is "__bench.search.length > $count" || fail "Backspace was not measured"
  sleep 0.3
done
q --eval '
const median = (v) => { const s = [...v].sort((a, b) => a - b); return (s[4] + s[5]) / 2; };
const narrow = __bench.search.filter((_, i) => i % 2 === 0), widen = __bench.search.filter((_, i) => i % 2 === 1);
const f = (v) => v.map((x) => x.toFixed(0)).join(" ");
`cards in the list: ${document.querySelectorAll(".clip-card").length}\n` +
`shelf-open to cards painted: median ${median(__bench.open).toFixed(1)} ms (runs: ${f(__bench.open)})\n` +
`key to filtered cards painted (narrowing): median ${median(narrow).toFixed(1)} ms (runs: ${f(narrow)})\n` +
`key to filtered cards painted (widening back to 1000): median ${median(widen).toFixed(1)} ms (runs: ${f(widen)})`' |
  python3 -c 'import json, sys; print(json.load(sys.stdin))'
