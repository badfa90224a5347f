# Sourced by the real-window scripts. xvfb_start LOG starts a private X server on a display
# the server picks itself, so runs in parallel never meet, and exports DISPLAY; xvfb_stop
# ends it (call it from the script's EXIT trap).
xvfb_start() {
  local log=$1 number
  number=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$number" 2>"$log" &
  XVFB_PID=$!
  for _ in $(seq 200); do [ -s "$number" ] && break; sleep 0.05; done
  DISPLAY=:$(head -1 "$number")
  rm -f "$number"
  export DISPLAY
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

xvfb_stop() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}
