# Sourced by the integration scripts: a private Xvfb display and a private HOME for one run of the program.
# Sets DISPLAY, HOME and the XDG folders; `session_cleanup` (run on EXIT) stops what was started here.

skip_without() {
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "SKIP: $tool is not installed"
      exit 77
    fi
  done
}

# fail MESSAGE: ends the test, with the program's output when `log` names its file.
fail() {
  echo "FAIL: $*"
  if [[ -n "${log:-}" && -f "$log" ]]; then
    echo "--- program output ---"
    cat "$log"
  fi
  exit 1
}

session_pids=()
session_root=""

session_cleanup() {
  local pid
  for pid in "${session_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${session_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [[ -n "$session_root" ]]; then remove_tree "$session_root"; fi
}

# rm -rf that waits briefly for the web view's helper processes, which may still be writing caches as they end.
remove_tree() {
  local _
  for _ in 1 2 3 4 5; do
    rm -rf "$1" 2>/dev/null && return 0
    sleep 0.2
  done
  rm -rf "$1"
}

# Drops a process that has already been waited for from the cleanup list.
forget_pid() {
  local kept=() pid
  for pid in "${session_pids[@]}"; do
    if [[ "$pid" != "$1" ]]; then kept+=("$pid"); fi
  done
  session_pids=("${kept[@]}")
}

# Starts a private Xvfb and waits until it answers, with a screen of $XVFB_SCREEN (default 1440x900x24). Xvfb
# picks a free display number itself (-displayfd), so scripts that run side by side never race for one.
start_xvfb() {
  local fifo number=""
  fifo=$(mktemp -u /tmp/quorvane-displayfd.XXXXXX)
  mkfifo -m 600 "$fifo"
  exec {xvfb_fd}<>"$fifo"
  Xvfb -displayfd "$xvfb_fd" -noreset -screen 0 "${XVFB_SCREEN:-1440x900x24}" -nolisten tcp >/dev/null 2>&1 &
  session_pids+=($!)
  if ! read -r -t 20 number <&"$xvfb_fd" || [[ -z "$number" ]]; then
    echo "FAIL: no Xvfb display could be started"
    exit 1
  fi
  exec {xvfb_fd}<&-
  rm -f "$fifo"
  export DISPLAY=":$number"
  if ! wait_for 10 xdpyinfo; then
    echo "FAIL: Xvfb on $DISPLAY does not answer"
    exit 1
  fi
}

# A private HOME with its XDG folders; `reuse` keeps an existing one (for warm starts).
make_home() {
  session_root="${1:-$(mktemp -d /tmp/quorvane-it.XXXXXX)}"
  export HOME="$session_root/home"
  export XDG_DATA_HOME="$HOME/.local/share"
  export XDG_CONFIG_HOME="$HOME/.config"
  export XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  unset XDG_RUNTIME_DIR
}

# Starts openbox on the session's display and waits until it has taken the screen.
start_window_manager() {
  openbox --sm-disable >/dev/null 2>&1 &
  session_pids+=($!)
  wait_for 10 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
}

# wait_for SECONDS COMMAND...: retries COMMAND every 0.1 s until it succeeds.
wait_for() {
  local seconds=$1
  shift
  local _
  for _ in $(seq $((seconds * 10))); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}
