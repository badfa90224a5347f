# Sourced by the real-window scripts. xvfb_start LOG [DEPTH] starts a private X server
# (1280 x 1024, or XVFB_SIZE, 24 bits unless DEPTH says otherwise) on a display the server picks itself,
# so runs in parallel never meet, and exports DISPLAY; xvfb_stop ends it (call it from the
# script's EXIT trap). wm_start LOG starts openbox, a window manager, on that display.
xvfb_start() {
  local log=$1 depth=${2:-24} number
  number=$(mktemp)
  Xvfb -displayfd 1 -screen 0 "${XVFB_SIZE:-1280x1024}x$depth" -nolisten tcp >"$number" 2>"$log" &
  XVFB_PID=$!
  for _ in $(seq 200); do [ -s "$number" ] && break; sleep 0.05; done
  DISPLAY=:$(head -1 "$number")
  rm -f "$number"
  export DISPLAY
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}

wm_start() {
  local log=$1
  openbox --sm-disable >"$log" 2>&1 &
  WM_PID=$!
  # Up once it names itself on the root window.
  for _ in $(seq 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}

xvfb_stop() {
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null
  WM_PID=
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null
  XVFB_PID=
}

# game_copy BIN DIR: the game and the files it finds beside itself (sounds, songs, rules),
# copied from a build's BIN into DIR, as an installed copy has them; its settings go there too.
game_copy() {
  mkdir -p "$2"
  cp "$1/wopple" "$1/wopple-cli" "$1"/*.WAV "$1"/*.MID "$1"/WOPPLE.HLP "$2/"
}
