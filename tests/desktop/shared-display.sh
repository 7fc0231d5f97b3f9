#!/usr/bin/env bash
# shared-display.sh start|stop <folder>: one virtual X display (Xvfb) for the test programs that take
# turns on the sound server, so each of their tests need not start a display of its own. The display
# number and the server's process id are kept in <folder>.
set -uo pipefail
action=$1
folder=$2
number_file="$folder/shared-display"
pid_file="$folder/shared-display.pid"
case "$action" in
start)
  command -v Xvfb >/dev/null || exit 0
  if [ -s "$pid_file" ] && kill -0 "$(cat "$pid_file")" 2>/dev/null; then exit 0; fi
  rm -f "$number_file" "$pid_file"
  number=$(mktemp)
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 3>"$number" &
  echo $! >"$pid_file"
  for _ in $(seq 1 200); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  display=$(tr -dc '0-9' <"$number")
  rm -f "$number"
  if [ -z "$display" ]; then
    echo "shared-display: Xvfb did not start" >&2
    kill "$(cat "$pid_file")" 2>/dev/null
    rm -f "$pid_file"
    exit 1
  fi
  echo "$display" >"$number_file"
  ;;
stop)
  [ -s "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null
  rm -f "$number_file" "$pid_file"
  ;;
esac
exit 0
