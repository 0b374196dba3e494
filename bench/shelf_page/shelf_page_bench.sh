#!/usr/bin/env bash
# Times the shelf's page in the running program under Xvfb (openbox, xcompmgr) with 1,000 items in the list
# (texts, links, colours and 100 images), and prints the medians of 10 runs:
#   open:   from "shelf-open" reaching the page to the first frame painted with the stage open over its cards;
#   search: from a key press in the search box to the first frame painted with the cards of the new answer
#           (a digit narrows the 1,000 cards, the Backspace after it widens them back to 1,000).
# Both are read inside the page through the web inspector (qinvoke): performance.now() when the event or the key
# reaches the page; a MutationObserver sees the change land in the DOM (the stage's data-state turning "open";
# the footer's count and the first card's id turning into those of the new answer, asked of list_history
# beforehand); then the second animation frame after that change, which runs once the frame holding the change
# has been painted. Three openings and a search come first, unmeasured: in a new home the first frames compile
# the compositor's shaders (Mesa's software GL keeps them in ~/.cache/mesa_shader_cache for every later start),
# which a user pays once; the three openings are printed apart.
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
window.__bench = { open: [], narrow: [], widen: [], expect: null };
const afterPaint = (done) => requestAnimationFrame(() => requestAnimationFrame(done));
// watch(root, options, landed, record): once a mutation under root makes landed() true, records the time of the
// frame after the one that painted it.
const watch = (root, options, landed, record) => {
  const seen = new MutationObserver(() => {
    if (!landed()) return;
    seen.disconnect();
    afterPaint(record);
  });
  seen.observe(root, options);
};
__QUORVANE_SHELL__.listen("shelf-open", () => {
  const t0 = performance.now();
  const stage = document.querySelector(".stage");
  watch(stage, { attributes: true, attributeFilter: ["data-state"] },
    () => stage.dataset.state === "open", () => __bench.open.push(performance.now() - t0));
});
window.addEventListener("keydown", (event) => {
  const expect = __bench.expect;
  if (expect === null || !event.target.matches || !event.target.matches(".shelf-search input")) return;
  __bench.expect = null;
  const t0 = performance.now();
  const shelf = document.querySelector(".shelf");
  const landed = () =>
    document.querySelector(".foot-count")?.textContent === `${expect.count} item${expect.count === 1 ? "" : "s"}` &&
    document.querySelector(".card-strip > li[data-id]")?.dataset.id === expect.first;
  watch(shelf, { childList: true, subtree: true, characterData: true, attributes: true }, landed,
    () => __bench[expect.list].push(performance.now() - t0));
}, true);
true' >/dev/null || fail "the measuring script could not be installed"

# expect LIST QUERY: the next key press in the search box is measured into LIST, landing on the answer to QUERY.
expect() {
  q --eval "(async () => {
    const items = await __QUORVANE_SHELL__.invoke('list_history',
      { query: $2, limit: null, kind: null, origin: null, collectionId: null });
    __bench.expect = { list: '$1', count: items.length, first: items[0]?.id };
    return items.length; })()"
}
opened() { page_is "__bench.open.length >= $1 && document.querySelector('.stage[data-state=open]:not([data-entering])')"; }
closed() { page_is "document.querySelector('.stage[data-state=closed]')" && ! shelf_window_visible; }
measured() { page_is "__bench.$1.length >= $2"; }
warmup=3
for run in $(seq 1 $((warmup + 10))); do
  xdotool key --clearmodifiers alt+shift+v
  wait_for 15 opened "$run" || fail "opening $run was not measured"
  sleep 0.3
  if ((run < warmup + 10)); then
    xdotool key Escape
    wait_for 10 closed || fail "the shelf did not close after opening $run"
    sleep 0.3
  fi
done
# The search box has the focus and is empty; each digit narrows the 1,000 cards, each Backspace widens them again.
xdotool key 5 && sleep 0.5 && xdotool key BackSpace && sleep 0.5
run=0
for digit in 1 2 3 4 5 6 7 8 9 0; do
  run=$((run + 1))
  expect narrow "'$digit'" >/dev/null || fail "list_history for $digit failed"
  xdotool key "$digit"
  wait_for 10 measured narrow "$run" || fail "the key $digit was not measured"
  sleep 0.3
  expect widen null >/dev/null || fail "list_history failed"
  xdotool key BackSpace
  wait_for 10 measured widen "$run" || fail "Backspace after $digit was not measured"
  sleep 0.3
done
q --eval '
const median = (v) => { const s = [...v].sort((a, b) => a - b); return (s[4] + s[5]) / 2; };
const line = (label, v) => `${label}: median ${median(v).toFixed(1)} ms (runs: ${v.map((x) => x.toFixed(0)).join(" ")})`;
const warmup = __bench.open.splice(0, 3);
[`cards in the list: ${document.querySelector(".foot-count").textContent}; card elements in the page: ${document.querySelectorAll(".clip-card").length}`,
 `first openings after the start in a new home (unmeasured warm-up): ${warmup.map((x) => x.toFixed(0)).join(" ")} ms`,
 line("shelf-open to cards painted", __bench.open),
 line("key to filtered cards painted (narrowing)", __bench.narrow),
 line("key to filtered cards painted (widening back to 1000)", __bench.widen)].join("\n")' |
  python3 -c 'import json, sys; print(json.load(sys.stdin))'
echo "load average during the run: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
