#!/usr/bin/env bash
# shared-display.sh start|stop <folder>: one virtual X display (Xvfb) for the test programs that take
# turns on the sound server, so each of their tests need not start a display of its own. The display
# number and the server's process id are kept in <folder>.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/virtual-display.sh"
action=$1
folder=$2
number_file="$folder/shared-display"
pid_file="$folder/shared-display.pid"
case "$action" in
start)
  command -v Xvfb >/dev/null || exit 0
  if [ -s "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null; then exit 0; fi
  rm -f "$number_file" "$pid_file"
  if ! start_virtual_display detached; then
    echo "shared-display: Xvfb did not start" >&2
    exit 1
  fi
  echo "$xvfb_pid" >"$pid_file"
  echo "$xvfb_display" >"$number_file"
  ;;
stop)
  [ -s "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null
  rm -f "$number_file" "$pid_file"
  ;;
esac
exit 0
