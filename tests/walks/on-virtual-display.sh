#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Xvfb picks a free display number itself and
# reports it (-displayfd), so test programs started side by side never race for the same one.
set -uo pipefail
number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" 2>/dev/null &
server=$!
for _ in $(seq 1 100); do
  [ -s "$number" ] && break
  sleep 0.1
done
display=$(tr -dc '0-9' <"$number")
rm -f "$number"
if [ -z "$display" ]; then
  echo "on-virtual-display: Xvfb did not start" >&2
  kill "$server" 2>/dev/null
  exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
