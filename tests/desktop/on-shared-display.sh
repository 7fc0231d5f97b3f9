#!/usr/bin/env bash
# Runs a test program on the shared virtual display (shared-display.sh) when it is up, else on a
# display of its own. The display's number is kept in the tests' working folder (the build's tests/)
# unless QUENDA_SHARED_DISPLAY names another.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
folder="${QUENDA_SHARED_DISPLAY:-$PWD}"
if [ -n "$folder" ] && [ -s "$folder/shared-display" ]; then
  display=$(cat "$folder/shared-display")
  if [ -S "/tmp/.X11-unix/X$display" ] && kill -0 "$(cat "$folder/shared-display.pid" 2>/dev/null)" 2>/dev/null; then
    DISPLAY=":$display" exec "$@"
  fi
fi
exec "$here/../walks/on-virtual-display.sh" "$@"
