# Sourced after xvfb_session.sh by the tests and benchmarks of the shelf's page in the running program: starts
# the program with the web inspector on a private loopback port (so qinvoke can run script in its pages), a
# window manager and a compositor, and seeds the store directly.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# The page driver that speaks WebKit's remote inspector protocol (Python 3 standard library only).
qinvoke_tool="${QUORVANE_QINVOKE:-$repo_root/tests/tools/qinvoke}"

require_qinvoke() {
  if [[ ! -x "$qinvoke_tool" ]]; then
    echo "SKIP: qinvoke is not at $qinvoke_tool"
    exit 77
  fi
}

# Starts openbox and xcompmgr on the session's display.
start_desktop() {
  start_window_manager
  xcompmgr >/dev/null 2>&1 &
  session_pids+=($!)
}

# Starts openbox, and xcompmgr unless QUORVANE_TEST_COMPOSITOR=0 (then the shelf is clipped to its panel).
start_desktop_unless_clipped() {
  if [[ "${QUORVANE_TEST_COMPOSITOR:-1}" == 1 ]]; then
    skip_without xcompmgr
    start_desktop
  else
    start_window_manager
  fi
}

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# start_program EXECUTABLE: runs it in the background with its output in $log; sets app_pid and inspector_port.
start_program() {
  inspector_port="$(free_port)"
  log="$session_root/program.log"
  WEBKIT_INSPECTOR_HTTP_SERVER="127.0.0.1:$inspector_port" "$1" >>"$log" 2>&1 &
  app_pid=$!
  session_pids+=("$app_pid")
}

# start_program_onboarded EXECUTABLE: a first start makes the store, onboarding is marked complete in it, and the
# program starts again with the shelf hidden, its page up.
start_program_onboarded() {
  start_program "$1"
  wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the first start did not come up"
  sql "UPDATE settings SET value = 'true' WHERE key = 'onboarding_complete';" || fail "onboarding could not be completed"
  stop_program
  start_program "$1"
  wait_for 30 page_is "window.__QUORVANE_SHELL__" || fail "the program did not come up"
}

# start_onboarded_session EXECUTABLE: a fresh display with openbox and a fresh home, cleaned up when the script
# exits, and the program started on it past onboarding (start_program_onboarded).
start_onboarded_session() {
  require_qinvoke
  trap session_cleanup EXIT
  start_xvfb
  make_home
  start_window_manager
  start_program_onboarded "$1"
}

stop_program() {
  kill -TERM "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  forget_pid "$app_pid"
}

# q ARGS...: qinvoke on the program's port (QINVOKE_WINDOW picks the window).
q() { "$qinvoke_tool" "$inspector_port" "$@"; }
# page_is JS: the expression is true in the main page.
page_is() { [[ "$(q --eval "!!($1)" 2>/dev/null)" == true ]]; }

store_file() { echo "$XDG_DATA_HOME/com.quorvane.app/quorvane.sqlite3"; }
sql() { sqlite3 -cmd ".timeout 5000" "$(store_file)" "$@"; }

shelf_window_visible() { xdotool search --onlyvisible --name '^Quorvane$' >/dev/null 2>&1; }
# The stage is open and its entrance has ended.
stage_open() { page_is "document.querySelector('.stage[data-state=open]:not([data-entering])')"; }

# start_paste_target EXECUTABLE: the tests' paste target window, put in front; what it receives goes to $pasted.
start_paste_target() {
  pasted="$session_root/pasted.txt"
  "$1" "$pasted" >/dev/null 2>&1 &
  session_pids+=($!)
  wait_for 20 xdotool search --onlyvisible --name '^Quorvane paste target$' || fail "the paste target did not appear"
  xdotool windowactivate --sync "$(xdotool search --onlyvisible --name '^Quorvane paste target$' | head -n 1)"
}

# process_family PID LABEL: the process and every process below it, one "pid label" line each (WebKit's helper
# processes labelled web and network).
process_family() {
  local pid=$1 label=$2 child comm
  echo "$pid $label"
  for child in $(ps -o pid= --ppid "$pid"); do
    comm=$(cat /proc/"$child"/comm 2>/dev/null)
    case "$comm" in
      WebKitWebProces*) process_family "$child" web ;;
      WebKitNetworkPr*) process_family "$child" network ;;
      *) process_family "$child" "$comm" ;;
    esac
  done
}

# seed_items COUNT IMAGES: rows of texts, links and colours, IMAGES of them images with PNG files, newest first.
seed_items() {
  local count=$1 images=$2 images_dir i kind text path color when
  images_dir="$XDG_DATA_HOME/com.quorvane.app/images"
  mkdir -p "$images_dir"
  if ((images > 0)); then
    /usr/bin/convert -size 320x200 gradient:'#ff6b8b-#a07bff' -font DejaVu-Sans -pointsize 28 -fill white \
      -gravity center -annotate 0 'screenshot' "$images_dir/seed.png" || fail "convert could not draw the seed image"
  fi
  {
    echo "BEGIN;"
    for ((i = 0; i < count; i++)); do
      when=$(date -u -d "@$(($(date +%s) - i * 60))" +%Y-%m-%dT%H:%M:%S.000Z)
      path=NULL
      color=NULL
      if ((i % (count / (images > 0 ? images : 1)) == 3 && images > 0)); then
        kind=image text=""
        cp "$images_dir/seed.png" "$images_dir/seed-$i.png"
        path="'images/seed-$i.png'"
      elif ((i % 5 == 1)); then
        kind=url text="https://example.org/page/$i"
      elif ((i % 7 == 2)); then
        kind=color text=$(printf '#%06X' $((i * 9973 % 16777216)))
        color="'$text'"
      else
        kind=text text="Note number $i about the harbour and the quay"
      fi
      echo "INSERT INTO clipboard_items (id, content_hash, kind, plain_text, image_path, created_at, last_copied_at, byte_size, color_hex) VALUES ('seed-$i', 'hash-$i', '$kind', NULLIF('$text', ''), $path, '$when', '$when', ${#text}, $color);"
    done
    echo "COMMIT;"
  } | sql >/dev/null || fail "the store could not be seeded"
}
