# Sourced by the scripts that run tests on a virtual X display (walks/on-virtual-display.sh,
# desktop/shared-display.sh).
#
# start_virtual_display [detached]: starts Xvfb on a display number it picks itself and reports
# (-displayfd), so that servers started side by side never race for the same one; sets xvfb_pid and
# xvfb_display. "detached": the server outlives the script, in a session of its own, away from the
# script's input and output. Fails (the server stopped) when no display came up.
start_virtual_display() {
  local number
  number=$(mktemp)
  if [ "${1:-}" = detached ]; then
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 3>"$number" &
  else
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" 2>/dev/null &
  fi
  xvfb_pid=$!
  for _ in $(seq 1 200); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  xvfb_display=$(tr -dc '0-9' <"$number")
  rm -f "$number"
  if [ -z "$xvfb_display" ]; then
    kill "$xvfb_pid" 2>/dev/null
    return 1
  fi
}
