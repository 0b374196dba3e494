#!/usr/bin/env bash
# The open shelf's cost as a user meets it, measured from outside (Xvfb, openbox, xcompmgr, software GL), and,
# when CopyQ is installed, the same figures for CopyQ's window in the same run, interleaved opening by opening,
# with a side-by-side table and ratios.
#
# Figures (one function each, named figure_*; each prints "FIGURE|name|product|value|unit" lines that the table
# at the end gathers):
#   idle_cpu     CPU of the program and all its processes (WebKit's included), % of one core, and their wakeups
#                (voluntary context switches) per second, over 10 s that start 2 s after the entrance has ended,
#                the shelf open with no input; the X server and the compositor are printed apart
#   onboarding   the same for the onboarding screen of a first start (Quorvane only)
#   open         Alt+Shift+V to the window's first frame on the screen, to the final picture (the last grab in
#                which the item area changed; the rim and the search box are outside it), grabs of a blank item
#                area after it first showed cards, the entrance's frame rate and longest gap, and how far the cards'
#                first visible frames are from their designed stagger (26 ms a place), and whether the first frame
#                was a picture left from before
#   search       a digit typed in the search box to the item area's first change and to the filtered final picture
#   reduced      the opening again with GTK's gtk-enable-animations off (prefers-reduced-motion in the page); it
#                shows the whole shelf in its first frame, so a picture left from before cannot be told from its
#                first frame as in the entrance (which starts from the closed notch): stale is left out here
#   memory       private memory of all processes with 10,000 texts, with 11 screenshots as well, and what 50
#                openings add after 10 (bench/app/memory_bench.sh; Quorvane only)
#   copies       CPU time of a copy with 10,000 items, copies stored of 100 made 10 ms apart into 10,000 and 50,000
#                items, commands answered during a burst of 5,000 copies (bench/app/copies_bench.sh; Quorvane only)
#   start        exec to the first stored copy and to the monitor watching (bench/app/first_copy_bench.sh)
# Pictures come from shelf_open_probe --grab: an XTest key press, MapNotify, the window's rectangle of the screen
# grabbed every 4 ms. Medians over RUNS openings (default 5) after 3 unmeasured ones.
#
# Usage: bench/shelf/shelf_cost_bench.sh <quorvane executable> <shelf_open_probe executable> [RUNS]
#   QUORVANE_BENCH_COPYQ=install  installs CopyQ (apt-get) for the side-by-side figures; =skip leaves it out
#   QUORVANE_BENCH_FIGURES="idle_cpu open ..."  picks figures (default: all)
#   QUORVANE_BENCH_RAW=DIR  keeps the probe's output of every run in DIR
#   QUORVANE_BENCH_FRAMES=DIR  keeps every distinct picture of every run in DIR/PRODUCT-TIME/MICROSECONDS.ppm
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../tests/integration/xvfb_session.sh"
source "$here/../../tests/integration/shelf_page_session.sh"
program="${1:?usage: shelf_cost_bench.sh <quorvane executable> <shelf_open_probe executable> [RUNS]}"
probe="${2:?usage: shelf_cost_bench.sh <quorvane executable> <shelf_open_probe executable> [RUNS]}"
runs="${3:-5}"
figures="${QUORVANE_BENCH_FIGURES:-idle_cpu onboarding open search reduced memory copies start}"
skip_without Xvfb xdpyinfo xdotool xprop xwininfo xsetroot openbox xcompmgr sqlite3 python3
require_qinvoke
trap bench_cleanup EXIT
results="$(mktemp /tmp/quorvane-bench-results.XXXXXX)"
bench_cleanup() {
  [[ "${copyq_pid:-}" ]] && DISPLAY="$copyq_display" HOME="$copyq_home" copyq exit >/dev/null 2>&1
  session_cleanup
  rm -f "$results"
}

if [[ "${QUORVANE_BENCH_COPYQ:-}" == install ]] && ! command -v copyq >/dev/null; then
  flock /work/apt.lock apt-get install -y --no-install-recommends copyq >/dev/null 2>&1 ||
    echo "CopyQ could not be installed: Quorvane alone"
fi
with_copyq=false
if [[ "${QUORVANE_BENCH_COPYQ:-}" != skip ]] && command -v copyq >/dev/null; then with_copyq=true; fi

# --- The desktops: one Xvfb each, a solid root so that a black panel is told apart from the desktop, and the
# pointer in the lower left corner, away from the windows (a card under it would show its hover when it updates). ---
park_pointer() { xdotool mousemove 0 "$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] - 1 }')"; }
start_xvfb
make_home
start_desktop
xsetroot -solid '#3a6ea5'
park_pointer
qv_desktop="${session_pids[*]}"
qv_display="$DISPLAY"
qv_home="$HOME"
if $with_copyq; then
  start_xvfb
  start_desktop
  xsetroot -solid '#3a6ea5'
  park_pointer
  copyq_desktop="${session_pids[*]: -3}"
  copyq_display="$DISPLAY"
  copyq_home="$session_root/copyq-home"
  mkdir -p "$copyq_home/.config" "$copyq_home/.local/share" "$copyq_home/.cache"
  export DISPLAY="$qv_display"
fi

# on PRODUCT COMMAND...: runs COMMAND on the product's display and home.
on() {
  local product=$1
  shift
  if [[ "$product" == copyq ]]; then
    DISPLAY="$copyq_display" HOME="$copyq_home" XDG_CONFIG_HOME="$copyq_home/.config" \
      XDG_DATA_HOME="$copyq_home/.local/share" XDG_CACHE_HOME="$copyq_home/.cache" "$@"
  else
    DISPLAY="$qv_display" HOME="$qv_home" "$@"
  fi
}

record() { echo "FIGURE|$1|$2|$3|$4" | tee -a "$results" | sed 's/^FIGURE|/  /; s/|/: /; s/|/ /g'; }
median() {
  (($# > 0)) || { echo "-"; return; }
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# --- Quorvane ---
# A history of COUNT items, newest first: texts, links and colours, IMAGES of them images.
qv_seed() {
  local count=$1 images=${2:-0}
  if ((images > 0)); then
    seed_items "$count" "$images"
    return
  fi
  sql "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < $count)
    INSERT INTO clipboard_items (id, content_hash, kind, plain_text, created_at, last_copied_at, byte_size)
    SELECT 'seed-' || i, 'hash-' || i, CASE WHEN i % 5 = 1 THEN 'url' ELSE 'text' END,
      CASE WHEN i % 5 = 1 THEN 'https://example.org/page/' || i ELSE 'Note number ' || i || ' about the harbour and the quay' END,
      strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' minutes'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now', '-' || i || ' minutes'), 40
    FROM n;" || fail "the store could not be seeded"
}

# qv_launch ITEMS [reduced|onboarding]: a fresh start of the program on a history of ITEMS texts.
qv_launch() {
  local items=$1 mode=${2:-}
  [[ "${app_pid:-}" ]] && kill -0 "$app_pid" 2>/dev/null && stop_program
  rm -rf "$XDG_DATA_HOME/com.quorvane.app"
  mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
  if [[ "$mode" == reduced ]]; then
    printf '[Settings]\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  else
    rm -f "$XDG_CONFIG_HOME/gtk-3.0/settings.ini"
  fi
  start_program "$program"
  wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up"
  [[ "$mode" == onboarding ]] && return 0
  stop_program
  sql "UPDATE settings SET value = 'true' WHERE key = 'onboarding_complete';
       INSERT OR REPLACE INTO settings (key, value) VALUES ('history_limit', '50000');"
  qv_seed "$items"
  start_program "$program"
  wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the page did not come up again"
  if [[ "$mode" == reduced ]]; then
    page_is "matchMedia('(prefers-reduced-motion: reduce)').matches" || fail "the page does not prefer reduced motion"
  fi
  qv_window=$(xdotool search --name '^Quorvane$' | while read -r id; do
    [[ "$(xwininfo -id "$id" | awk '/Width:/ {print $2}')" == 1100 ]] && echo "$id"
  done | head -n 1)
  [[ -n "$qv_window" ]] || fail "the shelf window was not found"
  # Warm-up openings (Mesa compiles its shaders on the first frames); the last one reads where things are.
  local _
  for _ in 1 2 3; do
    qv_toggle open
    sleep 1.2
    qv_toggle close
  done
  qv_toggle open
  sleep 1.2
  qv_geometry
  qv_toggle close
}
qv_is_open() { page_is "document.querySelector('.stage[data-state=open]')" && shelf_window_visible; }
qv_is_closed() { page_is "document.querySelector('.stage[data-state=closed]')" && ! shelf_window_visible; }
qv_toggle() {
  xdotool key --clearmodifiers alt+shift+v
  if [[ "$1" == open ]]; then wait_for 15 qv_is_open || fail "the shelf did not open"
  else wait_for 10 qv_is_closed || fail "the shelf did not close"; fi
  sleep 0.3
}
# Sets qv_grab (the window's rectangle on the screen) and qv_regions (the item area and the first ten cards,
# relative to it) from the open shelf.
qv_geometry() {
  local x y w h
  read -r x y w h < <(xwininfo -id "$qv_window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  local sw sh
  read -r sw sh < <(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[1], d[2] }')
  ((x + w > sw)) && w=$((sw - x))
  ((y + h > sh)) && h=$((sh - y))
  qv_grab="$x,$y,$w,$h"
  qv_regions=$(q --eval '(() => {
    const r = (e) => { const b = e.getBoundingClientRect(); return [Math.round(b.left) + 2, Math.round(b.top) + 8,
      Math.round(b.width) - 4, Math.round(b.height) - 36].join(","); };
    const strip = document.querySelector(".card-strip");
    const cards = [...document.querySelectorAll(".card-strip > li")].slice(0, 10).map((li) => {
      const b = li.getBoundingClientRect();
      return [Math.round(b.left) + 4, Math.round(b.top) + 4, Math.round(b.width) - 8, Math.round(b.height) - 8].join(",");
    });
    return [r(strip), ...cards].join(" "); })()' | tr -d '"')
  [[ -n "$qv_regions" ]] || fail "the item area was not found"
}
qv_regions_args() {
  local region
  for region in $qv_regions; do printf -- '--region %s ' "$region"; done
}

# --- CopyQ (its main window shown and hidden by the same global shortcut) ---
copyq_launch() {
  local items=$1 mode=${2:-}
  if [[ "${copyq_pid:-}" ]]; then
    on copyq copyq exit >/dev/null 2>&1
    wait "$copyq_pid" 2>/dev/null
    forget_pid "$copyq_pid"
  fi
  rm -rf "$copyq_home/.config/copyq" "$copyq_home/.local/share/copyq"
  mkdir -p "$copyq_home/.config/copyq" "$copyq_home/.config/gtk-3.0"
  cat >"$copyq_home/.config/copyq/copyq-commands.ini" <<'EOF'
[Commands]
1\Command=copyq: toggle()
1\GlobalShortcut=alt+shift+v
1\IsGlobalShortcut=true
1\Name=Show/hide main window
size=1
EOF
  if [[ "$mode" == reduced ]]; then
    printf '[Settings]\ngtk-enable-animations=false\n' >"$copyq_home/.config/gtk-3.0/settings.ini"
  else
    rm -f "$copyq_home/.config/gtk-3.0/settings.ini"
  fi
  on copyq copyq >>"$session_root/copyq.log" 2>&1 &
  copyq_pid=$!
  session_pids+=("$copyq_pid")
  wait_for 30 on copyq copyq eval 'true' || fail "CopyQ did not start"
  on copyq copyq config maxitems 50000 >/dev/null
  on copyq copyq config check_clipboard false >/dev/null
  on copyq copyq eval "for (var i = $items - 1; i >= 0; --i) add(i % 5 == 1 ? 'https://example.org/page/' + i : 'Note number ' + i + ' about the harbour and the quay')" >/dev/null ||
    fail "CopyQ could not be seeded"
  local _
  for _ in 1 2 3; do
    copyq_toggle open
    copyq_toggle close
  done
  copyq_toggle open
  copyq_geometry
  copyq_toggle close
}
copyq_visible() { on copyq copyq visible | grep -q true; }
copyq_toggle() {
  on copyq xdotool key --clearmodifiers alt+shift+v
  if [[ "$1" == open ]]; then wait_for 15 copyq_visible || fail "CopyQ's window did not open"
  else wait_for 10 eval '! copyq_visible' || fail "CopyQ's window did not close"; fi
  sleep 0.5
}
copyq_geometry() {
  local id x y w h
  id=$(on copyq xdotool search --onlyvisible --class copyq | while read -r id; do
    echo "$(on copyq xwininfo -id "$id" | awk '/Width:/ { print $2 }') $id"
  done | sort -n | tail -n 1 | cut -d' ' -f2)
  copyq_window="$id"
  read -r x y w h < <(on copyq xwininfo -id "$id" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  copyq_grab="$x,$y,$w,$h"
  # The item list: below the tab and tool bars, above the window's lower edge.
  copyq_regions="4,$((h / 5)),$((w - 8)),$((h * 3 / 5))"
}

# cpu_snapshot PID...: "ticks voluntary-switches" summed over the processes and all their threads.
cpu_snapshot() {
  local pid ticks=0 switches=0 t s
  for pid in "$@"; do
    t=$(awk '{ print $14 + $15 }' /proc/"$pid"/stat 2>/dev/null) || continue
    s=$(cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }')
    ticks=$((ticks + ${t:-0}))
    switches=$((switches + s))
  done
  echo "$ticks $switches"
}
# measure_cpu SECONDS PID...: prints "percent-of-one-core wakeups-per-second" over SECONDS.
measure_cpu() {
  local seconds=$1
  shift
  local t0 s0 t1 s1 start end hz
  hz=$(getconf CLK_TCK)
  read -r t0 s0 < <(cpu_snapshot "$@")
  start=$(date +%s%N)
  sleep "$seconds"
  read -r t1 s1 < <(cpu_snapshot "$@")
  end=$(date +%s%N)
  awk -v t="$((t1 - t0))" -v s="$((s1 - s0))" -v hz="$hz" -v wall="$((end - start))" \
    'BEGIN { printf "%.2f %.0f\n", 100 * t / hz / (wall / 1e9), s / (wall / 1e9) }'
}
product_pids() {
  if [[ "$1" == copyq ]]; then process_family "$copyq_pid" copyq | awk '{ print $1 }'
  else process_family "$app_pid" program | awk '{ print $1 }'; fi
}
# The X server, window manager and compositor of the product's display.
desktop_pids() { if [[ "$1" == copyq ]]; then echo "$copyq_desktop"; else echo "$qv_desktop"; fi; }

# probe_run PRODUCT KEY: one measured key press (the window closed for the shortcut, open for a search key);
# prints frames.py's figures.
probe_run() {
  local product=$1 key=$2 grab regions window
  if [[ "$product" == copyq ]]; then grab=$copyq_grab regions="--region $copyq_regions" window=$copyq_window
  else grab=$qv_grab regions=$(qv_regions_args) window=$qv_window; fi
  # shellcheck disable=SC2086
  local save=()
  if [[ -n "${QUORVANE_BENCH_FRAMES:-}" ]]; then
    save=(--save "$QUORVANE_BENCH_FRAMES/$product-$(date +%s%N)")
    mkdir -p "${save[1]}"
  fi
  on "$product" "$probe" --grab "$grab" --window "$window" --key "$key" --for 2500 "${save[@]}" $regions |
    if [[ -n "${QUORVANE_BENCH_RAW:-}" ]]; then tee "$QUORVANE_BENCH_RAW/$product-$(date +%s%N).txt"; else cat; fi |
    python3 "$here/frames.py"
}
product_toggle() { if [[ "$1" == copyq ]]; then copyq_toggle "$2"; else qv_toggle "$2"; fi; }
field() { sed -n "s/.*\b$1=\([-0-9.]*\).*/\1/p" <<<"$2"; }

# report_runs FIGURE PRODUCT "NAMES" LINE...: the medians of the probe's figures NAMES over the runs.
report_runs() {
  local figure=$1 product=$2 names=$3
  shift 3
  local name unit values line value
  for name in $names; do
    values=()
    for line in "$@"; do
      value=$(field "$name" "$line")
      [[ "$value" == -* ]] || values+=("$value")  # negative: not measurable in that run (one frame, no cards)
    done
    case $name in fps) unit="frames/s" ;; blank) unit="grabs" ;; stale) unit="openings" ;; *) unit=ms ;; esac
    record "$figure.$name" "$product" "$(median "${values[@]}")" "$unit"
  done
}

# --- The figures ---
figure_idle_cpu() {
  local product=$1 cpu
  product_toggle "$product" open
  sleep 3
  read -r cpu wakeups < <(measure_cpu 10 $(product_pids "$product"))
  record idle_cpu.all "$product" "$cpu" "% of one core"
  record idle_cpu.wakeups "$product" "$wakeups" "/s"
  read -r cpu _ < <(measure_cpu 5 $(desktop_pids "$product"))
  record idle_cpu.x_and_compositor "$product" "$cpu" "% of one core"
  product_toggle "$product" close
}

figure_onboarding() {
  local cpu wakeups
  [[ "$1" == quorvane ]] || return 0
  qv_launch 0 onboarding
  sleep 5
  read -r cpu wakeups < <(measure_cpu 10 $(product_pids quorvane))
  record onboarding_cpu.all quorvane "$cpu" "% of one core"
  record onboarding_cpu.wakeups quorvane "$wakeups" "/s"
}

# Figures of the scripts in bench/app, which run the program on displays of their own; Quorvane only.
# app_figure SCRIPT ARGS... : the script's output, shown indented.
app_figure() {
  local output
  output="$("$here/../app/$1" "$program" "${@:2}" 2>&1)"
  sed 's/^/    /' <<<"$output" >&2
  printf '%s' "$output"
}
pick() { sed -n "s/$1/\1/p" <<<"$2" | head -n 1; }

figure_memory() {
  [[ "$1" == quorvane ]] || return 0
  local out warm after
  out="$(app_figure memory_bench.sh 50)"
  record memory.10k_texts quorvane "$(pick '^10,000 texts + 0 screenshots: .*, \([0-9.]*\) MB after 3 openings' "$out")" MB
  record memory.10k_texts_11_shots quorvane \
    "$(pick '^10,000 texts + 11 screenshots: .*, \([0-9.]*\) MB after 3 openings' "$out")" MB
  warm="$(pick '^openings: \([0-9.]*\) MB after 10,.*' "$out")"
  after="$(pick '^openings: .*, \([0-9.]*\) MB after 50 more' "$out")"
  record memory.50_openings quorvane "$(awk -v a="$after" -v w="$warm" 'BEGIN { printf "%.1f", a - w }')" MB
  after="$(pick '^openings: \([0-9.]*\) MB 35 s after the last close' "$out")"
  record memory.50_openings_35s quorvane "$(awk -v a="$after" -v w="$warm" 'BEGIN { printf "%.1f", a - w }')" MB
}

figure_copies() {
  [[ "$1" == quorvane ]] || return 0
  local out
  out="$(app_figure copies_bench.sh)"
  record copy_cpu.10k quorvane "$(pick '^CPU per copy, 10,000 items: \([0-9.]*\) CPU-s.*' "$out")" CPU-s
  record copies.10k quorvane "$(pick '^100 copies 10 ms apart into 10000 items: \([0-9]*\) stored' "$out")" "of 100"
  record copies.50k quorvane "$(pick '^100 copies 10 ms apart into 50000 items: \([0-9]*\) stored' "$out")" "of 100"
  record burst.p50 quorvane "$(pick '^during a burst.* p50 \([0-9.]*\) ms.*' "$out")" ms
  record burst.max quorvane "$(pick '^during a burst.* max \([0-9.]*\) ms' "$out")" ms
}

figure_start() {
  [[ "$1" == quorvane ]] || return 0
  local out
  out="$(app_figure first_copy_bench.sh 5)"
  record start.first_copy quorvane "$(pick '^first copy stored: .* median \([0-9]*\) .*' "$out")" ms
  record start.first_made quorvane "$(pick '^first captured copy made: .* median \([0-9]*\) .*' "$out")" ms
  $with_copyq && record start.first_made copyq "$(pick '^CopyQ: first captured copy made: .* median \([0-9]*\) .*' "$out")" ms
  record start.capture_started quorvane "$(pick '^milestone capture_started: .* median \([0-9]*\) .*' "$out")" ms
}

# open_runs FIGURE "NAMES": RUNS measured openings, each product in turn.
open_runs() {
  local figure=$1 names=$2 run product
  declare -A lines
  for run in $(seq 1 "$runs"); do
    for product in "${products[@]}"; do
      lines[$product]+="$(probe_run "$product" alt+shift+v)"$'\n'
      sleep 1
      product_toggle "$product" close
    done
  done
  for product in "${products[@]}"; do
    mapfile -t list < <(printf '%s' "${lines[$product]}")
    echo "  $figure $product runs:"
    printf '    %s\n' "${list[@]}"
    report_runs "$figure" "$product" "$names" "${list[@]}"
  done
}

# search_runs: RUNS digits typed into the search box of the open window, each followed by a BackSpace. The first
# digit waits for the entrance to end: typed during it, its picture would be the entrance's.
search_runs() {
  local run product digit
  declare -A lines
  for product in "${products[@]}"; do product_toggle "$product" open; done
  wait_for 10 stage_open || fail "the shelf's entrance did not end"
  sleep 0.3
  for run in $(seq 1 "$runs"); do
    digit=$((run % 10))
    for product in "${products[@]}"; do
      lines[$product]+="$(probe_run "$product" "$digit")"$'\n'
      on "$product" xdotool key BackSpace
      sleep 1.5
    done
  done
  for product in "${products[@]}"; do
    mapfile -t list < <(printf '%s' "${lines[$product]}")
    echo "  search $product runs:"
    printf '    %s\n' "${list[@]}"
    report_runs search "$product" "change final blank grab" "${list[@]}"
    product_toggle "$product" close
  done
}

products=(quorvane)
$with_copyq && products+=(copyq)
launch() { qv_launch "$@"; $with_copyq && copyq_launch "$@"; true; }

echo "shelf cost: ${products[*]}; $runs runs; Xvfb, openbox, xcompmgr; load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
if [[ " $figures " == *" idle_cpu "* || " $figures " == *" open "* ]]; then
  echo "1,000 items:"
  launch 1000
  [[ " $figures " == *" idle_cpu "* ]] && for product in "${products[@]}"; do figure_idle_cpu "$product"; done
  [[ " $figures " == *" open "* ]] && open_runs open.1k "first final cards blank stale fps gap stagger grab"
fi
if [[ " $figures " == *" open "* || " $figures " == *" search "* ]]; then
  echo "10,000 items:"
  launch 10000
  [[ " $figures " == *" open "* ]] && open_runs open.10k "first final cards blank stale fps gap stagger grab"
  [[ " $figures " == *" search "* ]] && search_runs
fi
if [[ " $figures " == *" reduced "* ]]; then
  echo "1,000 items, reduced motion:"
  launch 1000 reduced
  open_runs reduced "first final blank grab"
fi
[[ " $figures " == *" onboarding "* ]] && figure_onboarding quorvane
for figure in memory copies start; do
  [[ " $figures " == *" $figure "* ]] && echo "$figure:" && "figure_$figure" quorvane
done

echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (a shared machine: read medians)"
python3 - "$results" <<'EOF'
import sys
# The goals for Quorvane: the entrance's choreography ends 0.924 s after the stage opens (the tenth card's drop).
goals = {"idle_cpu.all": "≤ 5", "onboarding_cpu.all": "≤ 5", "open.1k.first": "≤ 50", "open.10k.first": "≤ 50",
         "open.1k.final": "≤ 1024", "open.10k.final": "≤ 1024", "open.1k.blank": "0", "open.10k.blank": "0", "open.1k.stale": "0", "open.10k.stale": "0",
         "open.1k.fps": "≥ 50", "open.10k.fps": "≥ 50", "open.1k.stagger": "≤ 20", "open.10k.stagger": "≤ 20",
         "reduced.final": "≤ 150", "reduced.blank": "0", "search.final": "≤ 100", "search.blank": "0",
         "memory.10k_texts": "≤ 250", "memory.10k_texts_11_shots": "≤ 600", "memory.50_openings": "≤ 10", "memory.50_openings_35s": "≤ 10",
         "copy_cpu.10k": "≤ 0.025", "copies.10k": "≥ 95", "copies.50k": "≥ 95", "burst.max": "≤ 100", "start.first_made": "≤ CopyQ"}
rows, products = {}, []
for line in open(sys.argv[1]):
    _, name, product, value, unit = line.rstrip("\n").split("|")
    rows.setdefault(name, {"unit": unit})[product] = value
    if product not in products:
        products.append(product)
head = "| figure | goal | " + " | ".join(products) + (" | ratio |" if len(products) > 1 else " |")
print(head)
print("|" + "---|" * (head.count("|") - 1))
for name, row in rows.items():
    cells = [row.get(p, "–") for p in products]
    line = "| %s (%s) | %s | %s |" % (name, row["unit"], goals.get(name, ""), " | ".join(cells))
    if len(products) > 1:
        try:
            a, b = float(cells[0]), float(cells[1])
            line += " %s |" % ("%.2f" % (a / b) if b else "–")
        except ValueError:
            line += " – |"
    print(line)
EOF
