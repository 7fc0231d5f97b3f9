#!/usr/bin/env bash
# Runs a command on a virtual X display of its own.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../support/virtual-display.sh"
if ! start_virtual_display; then
  echo "on-virtual-display: Xvfb did not start" >&2
  exit 1
fi
DISPLAY=":$xvfb_display" "$@"
status=$?
kill "$xvfb_pid" 2>/dev/null
wait "$xvfb_pid" 2>/dev/null
exit $status
