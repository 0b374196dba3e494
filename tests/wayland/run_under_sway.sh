#!/usr/bin/env bash
# Runs a test program as the session's user inside a private headless sway (sway_session.sh).
# Usage: run_under_sway.sh TEST_PROGRAM [ARGUMENTS...]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/sway_session.sh"
skip_without sway setpriv wl-copy wl-paste
trap sway_cleanup EXIT
start_sway
program=$(install_for_user "$1")
shift
as_user "$program" "$@"
