#!/usr/bin/env bash
# The X11 and the Wayland backend side by side on this machine, each with a fresh store:
#  - copy to stored: 30 small texts, each copied alone (xclip under Xvfb; wl-copy on a headless sway, which the
#    program sees through data control), from the copy tool's return to the row's store time;
#  - key to shelf: 10 presses of Alt+Shift+V after onboarding (xdotool: the program's own grab; on sway the
#    virtual keyboard of the tests and `bindsym Alt+Shift+v exec quorvane`, so a second start hands over), from
#    the key to the page turning visible, polled through the web inspector (its round trip, a few ms, included).
# Usage: side_by_side.sh QUORVANE_BINARY VIRTUAL_KEYBOARD_BINARY
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program=$(realpath "$1")
keyboard_tool=$(realpath "$2")
source "$here/../clipboard_monitor/bench_session.sh"
source "$here/../../tests/wayland/sway_session.sh"
skip_without Xvfb xclip xdotool sway wl-copy sqlite3 python3
qinvoke_tool="$here/../../tests/tools/qinvoke"
trap 'sway_cleanup; session_cleanup' EXIT

now_ms() { date +%s%3N; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
visible() { [[ "$("$qinvoke_tool" "$port" --eval "!!(document.visibilityState === 'visible')" 2>/dev/null)" == true ]]; }
page_up() { [[ "$("$qinvoke_tool" "$port" --eval "!!window.__QUORVANE_SHELL__" 2>/dev/null)" == true ]]; }
hidden() { [[ "$("$qinvoke_tool" "$port" --eval "!!(document.visibilityState === 'hidden')" 2>/dev/null)" == true ]]; }
# wait_ms SECONDS CONDITION: polls CONDITION as fast as it answers; the time it first held, or empty.
until_ms() {
  local deadline=$((SECONDS + $1))
  shift
  while ((SECONDS < deadline)); do
    if "$@"; then now_ms; return; fi
  done
}
stored_ms() {
  $run_sql "SELECT strftime('%s', created_at) * 1000 + CAST(substr(created_at, 21, 3) AS INTEGER)
            FROM clipboard_items WHERE plain_text = '$1'"
}

# measure NAME COPY_COMMAND PRESS_COMMAND: both figures for one backend, its program already started.
measure() {
  local name=$1 copy=$2 press=$3 copies presses i text copied stored pressed shown
  copies=$(mktemp) presses=$(mktemp)
  for i in $(seq 30); do
    text="$name probe $i"
    $copy "$text"
    copied=$(now_ms)
    stored=""
    for _ in $(seq 300); do
      stored=$(stored_ms "$text")
      [[ -n "$stored" ]] && break
      sleep 0.01
    done
    [[ -n "$stored" ]] && echo $((stored - copied)) >>"$copies"
    sleep "0.$((150 + RANDOM % 300))"
  done
  $run_sql "UPDATE settings SET value = 'true' WHERE key = 'onboarding_complete'"
  restart_program
  for i in $(seq 10); do
    pressed=$(now_ms)
    $press
    shown=$(until_ms 10 visible)
    [[ -n "$shown" ]] && echo $((shown - pressed)) >>"$presses"
    "$qinvoke_tool" "$port" --eval "window.__QUORVANE_SHELL__.invoke('hide_shelf', {})" >/dev/null 2>&1
    until_ms 10 hidden >/dev/null
    sleep 0.5
  done
  summarize "$name copy to stored" <"$copies"
  summarize "$name key to shelf" <"$presses"
  rm -f "$copies" "$presses"
}

# X11: Xvfb and openbox, xclip and xdotool.
start_xvfb
make_home
start_window_manager
x11_start() {
  port=$(free_port)
  WEBKIT_INSPECTOR_HTTP_SERVER="127.0.0.1:$port" "$program" >>"$session_root/program.log" 2>&1 &
  program_pid=$!
  session_pids+=("$program_pid")
  wait_for 90 page_up || fail "the X11 program did not come up"
  sleep 2
}
restart_program() {
  kill -TERM "$program_pid"; wait "$program_pid"; forget_pid "$program_pid"
  x11_start
  until_ms 10 hidden >/dev/null
}
db="$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3"
x11_sql() { sqlite3 -cmd ".timeout 5000" "$db" "$1"; }
run_sql=x11_sql
x11_copy() { printf '%s' "$1" | xclip -selection clipboard -i >/dev/null 2>&1; }
x11_press() { xdotool key alt+shift+v; }
x11_start
measure X11 x11_copy x11_press

# Wayland: headless sway with the binding a user adds, the tests' virtual keyboard, wl-copy.
sway_config="bindsym Alt+Shift+v exec PROGRAM"
start_sway
read -r wl_program wl_keyboard < <(install_for_user "$program" "$keyboard_tool" | paste -sd' ')
sed -i "s|exec PROGRAM|exec $wl_program|" "$sway_root/sway.config"
as_user swaymsg reload >/dev/null
start_as_user "$wl_keyboard" --hold
wayland_start() {
  port=$(free_port)
  start_as_user env WEBKIT_INSPECTOR_HTTP_SERVER="127.0.0.1:$port" "$wl_program" >>"$sway_root/program.log" 2>&1
  program_pid=$!
  wait_for 90 page_up || fail "the Wayland program did not come up"
  sleep 2
}
restart_program() {
  kill -TERM "$program_pid"; wait "$program_pid"
  wayland_start
  until_ms 10 hidden >/dev/null
}
db="$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3"
wayland_sql() { as_user sqlite3 -cmd ".timeout 5000" "$db" "$1"; }
run_sql=wayland_sql
wayland_copy() { printf '%s' "$1" | as_user wl-copy >/dev/null 2>&1; }
wayland_press() { as_user "$wl_keyboard" alt+shift+v; }
wayland_start
measure Wayland wayland_copy wayland_press
echo "(machine shared with other engineers' builds and tests: load average $(cut -d' ' -f1 /proc/loadavg))"
