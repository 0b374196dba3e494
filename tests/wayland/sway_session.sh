# Sourced by the Wayland tests: a private headless sway and a private HOME for one run, both owned by an
# unprivileged user (sway refuses to run as root), the programs under test copied where that user may run them.
# `as_user COMMAND...` runs a command as that user in the session; `sway_cleanup` (run on EXIT) stops it all.

sway_user=65534

# skip_without, fail and wait_for come from the X11 tests' session helpers.
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../integration/xvfb_session.sh"

sway_pids=()
sway_root=""

sway_cleanup() {
  local i
  # The programs first, sway last: clients that lose their compositor at once may not end cleanly.
  for ((i = ${#sway_pids[@]} - 1; i >= 0; i--)); do
    kill "${sway_pids[i]}" 2>/dev/null || true
    wait "${sway_pids[i]}" 2>/dev/null || true
  done
  [[ -n "$sway_root" ]] && rm -rf "$sway_root"
}

# as_user COMMAND...: runs COMMAND as the session's user with the session's environment only.
as_user() {
  user_command "$@"
  "${user_argv[@]}"
}

# start_as_user COMMAND...: the same in the background, with the command's own pid in $! (so that it can be
# ended) and in sway_pids (ended at exit).
start_as_user() {
  user_command "$@"
  "${user_argv[@]}" &
  sway_pids+=($!)
}

# Sets user_argv to the command line that runs COMMAND as the user (setpriv and env exec it in place).
user_command() {
  user_argv=(setpriv --reuid="$sway_user" --regid="$sway_user" --clear-groups env -i PATH=/usr/bin:/bin LANG=C.UTF-8
    HOME="$HOME" XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" XDG_DATA_HOME="$XDG_DATA_HOME"
    XDG_CONFIG_HOME="$XDG_CONFIG_HOME" XDG_CACHE_HOME="$XDG_CACHE_HOME")
  # Empty values would mean something to sway: only set ones are passed on.
  [[ -n "${WAYLAND_DISPLAY:-}" ]] && user_argv+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  [[ -n "${SWAYSOCK:-}" ]] && user_argv+=(SWAYSOCK="$SWAYSOCK")
  user_argv+=("$@")
}

# install_for_user FILE...: after start_sway, copies the files into the session (the build folder may not be the user's to read) and
# prints the copies' paths, one a line.
install_for_user() {
  local file
  mkdir -p "$sway_root/bin"
  chmod 755 "$sway_root" "$sway_root/bin"
  for file in "$@"; do
    install -m 755 "$file" "$sway_root/bin/"
    echo "$sway_root/bin/$(basename "$file")"
  done
}

# Starts sway headless with `sway_config` lines (a file of sway commands) and waits until its socket answers;
# sets HOME, the XDG folders, XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
start_sway() {
  sway_root=$(mktemp -d /tmp/quorvane-wl.XXXXXX)
  chmod 755 "$sway_root"
  export XDG_RUNTIME_DIR="$sway_root/runtime" HOME="$sway_root/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
  chown -R "$sway_user:$sway_user" "$XDG_RUNTIME_DIR" "$HOME"
  chmod 700 "$XDG_RUNTIME_DIR"
  {
    echo "xwayland disable"
    echo "output * resolution 1280x800"
    [[ -n "${sway_config:-}" ]] && printf '%s\n' "$sway_config"
  } >"$sway_root/sway.config"
  chmod 644 "$sway_root/sway.config"
  unset WAYLAND_DISPLAY DISPLAY SWAYSOCK
  start_as_user env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$sway_root/sway.config" >"$sway_root/sway.log" 2>&1
  local socket="" ipc=""
  for _ in $(seq 100); do
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | head -n 1)
    ipc=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'sway-ipc.*' 2>/dev/null | head -n 1)
    [[ -n "$socket" && -n "$ipc" ]] && break
    sleep 0.1
  done
  [[ -n "$socket" && -n "$ipc" ]] || { cat "$sway_root/sway.log"; fail "sway did not start"; }
  export WAYLAND_DISPLAY="$socket" SWAYSOCK="$ipc"
  wait_for 10 as_user swaymsg -t get_version || { cat "$sway_root/sway.log"; fail "sway does not answer"; }
}

# focused_app_is APP_ID: the window with sway's focus belongs to APP_ID.
focused_app_is() {
  as_user swaymsg -t get_tree | python3 -c '
import json, sys
def walk(node):
    if node.get("focused") and node.get("app_id") == sys.argv[1]: sys.exit(0)
    for child in node.get("nodes", []) + node.get("floating_nodes", []): walk(child)
walk(json.load(sys.stdin)); sys.exit(1)' "$1"
}
