# Sourced after sway_session.sh by the tests that drive the running program: starts it with the web inspector on a
# private loopback port, so that qinvoke can run script in its page, and reads its store as the session's user.
qinvoke_tool="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../tools/qinvoke"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
db=$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3
log=$sway_root/quorvane.log

q() { "$qinvoke_tool" "$port" "$@"; }
page_is() { [[ "$(q --eval "!!($1)" 2>/dev/null)" == true ]]; }
# The store belongs to the session's user: read and write it as that user, so that no file of it becomes root's.
sql() { as_user sqlite3 -cmd ".timeout 5000" "$db" "$@"; }
shelf_shown() { page_is "document.visibilityState === 'visible'"; }

# start_program QUORVANE: starts it and waits for its page; sets program_pid.
start_program() {
  start_as_user env WEBKIT_INSPECTOR_HTTP_SERVER="127.0.0.1:$port" "$1" >>"$log" 2>&1
  program_pid=$!
  wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the program did not come up"
}

# start_after_onboarding QUORVANE: a first start whose onboarding is then marked complete, and a second one that
# starts with the shelf hidden.
start_after_onboarding() {
  start_program "$1"
  sql "UPDATE settings SET value = 'true' WHERE key = 'onboarding_complete';" || fail "onboarding could not be completed"
  kill -TERM "$program_pid"
  wait "$program_pid"
  start_program "$1"
}
