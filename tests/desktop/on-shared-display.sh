#!/usr/bin/env bash
# Runs a test program on the shared virtual display (shared-display.sh) when it is up, else on a
# display of its own. QUENDA_SHARED_DISPLAY names the folder that holds the display's number.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
folder="${QUENDA_SHARED_DISPLAY:-}"
if [ -n "$folder" ] && [ -s "$folder/shared-display" ]; then
  display=$(cat "$folder/shared-display")
  if [ -S "/tmp/.X11-unix/X$display" ] && kill -0 "$(cat "$folder/shared-display.pid" 2>/dev/null)" 2>/dev/null; then
    DISPLAY=":$display" exec "$@"
  fi
fi
exec "$here/../walks/on-virtual-display.sh" "$@"
