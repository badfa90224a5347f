# Sourced by the real-window scripts. xvfb_alone "$@", called first, runs the script again
# in a network namespace of its own where it can (as root); xvfb_start LOG [DEPTH] starts a
# private X server (1280 x 1024, or XVFB_SIZE, 24 bits unless DEPTH says otherwise) on a
# display the server picks itself, so runs in parallel never meet, and exports DISPLAY;
# xvfb_stop ends it and waits until it is gone (call it from the script's EXIT trap).
# wm_start LOG starts openbox, a window manager, on that display.
#
# The server listens on its abstract socket only, which lives in the network namespace. With
# -displayfd it keeps no lock file and takes the first number whose sockets it can make; in
# another namespace the abstract one is free and a socket file in /tmp/.X11-unix, shared by
# every namespace on the machine, is simply replaced. So a server there took the same number
# and replaced our file, and a client reaching the server through the file met another run's
# server, or none. In a namespace of its own the script, its server and its games are alone,
# and the games' one-copy sockets meet no copy of another run on the machine.
#
# The server never resets: by default it resets whenever its last client leaves, and a
# client that connects during the reset can wait for ever in XOpenDisplay. Every wait below
# is for an event (the display's number written, the server answering, a property set),
# polled; WAIT_SECONDS bounds each one, generous so that a loaded machine only slows a run.
WAIT_SECONDS=${WAIT_SECONDS:-90}
# The scripts read the game's English texts, whatever language the desktop running them has
# (a script that wants another gives it to its game).
export LANGUAGE=en

# wait_for CONDITION [SECONDS]: true as soon as the shell command CONDITION is, false when
# it has not become true within SECONDS (WAIT_SECONDS by default).
wait_for() {
  local deadline=$((SECONDS + ${2:-$WAIT_SECONDS}))
  until eval "$1"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

xvfb_alone() {
  if [ -z "${WOPPLE_E2E_NETNS:-}" ] && unshare -n true 2>/dev/null; then
    WOPPLE_E2E_NETNS=1 exec unshare -n bash "$0" "$@"
  fi
}

# A client that cannot hang on a server that does not answer.
x_answers() { timeout 10 xdpyinfo >/dev/null 2>&1; }

xvfb_start() {
  local log=$1 depth=${2:-24} number
  number=$(mktemp)
  Xvfb -displayfd 1 -noreset -screen 0 "${XVFB_SIZE:-1280x1024}x$depth" -nolisten tcp -nolisten unix >"$number" 2>"$log" &
  XVFB_PID=$!
  wait_for '[ -s "$number" ] || ! kill -0 "$XVFB_PID" 2>/dev/null'
  DISPLAY=:$(head -1 "$number")
  rm -f "$number"
  export DISPLAY
  [ "$DISPLAY" != : ] && wait_for 'x_answers || ! kill -0 "$XVFB_PID" 2>/dev/null' && x_answers
}

wm_start() {
  local log=$1
  openbox --sm-disable >"$log" 2>&1 &
  WM_PID=$!
  # Up once it names itself on the root window.
  wait_for 'timeout 10 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'
}

# Ends a process this shell started and waits until it is gone, so that the next server or
# window manager never meets one still going away.
end_process() {
  [ -n "$1" ] || return 0
  kill "$1" 2>/dev/null && wait "$1" 2>/dev/null
  return 0
}

xvfb_stop() {
  end_process "${WM_PID:-}"
  WM_PID=
  end_process "${XVFB_PID:-}"
  XVFB_PID=
}

# game_copy BIN DIR: the game and the files it finds beside itself (sounds, songs, rules,
# the catalogues of its languages),
# copied from a build's BIN into DIR, as an installed copy has them; its settings go there too.
game_copy() {
  mkdir -p "$2"
  cp "$1/wopple" "$1/wopple-cli" "$1"/*.WAV "$1"/*.MID "$1"/WOPPLE.HLP "$2/"
  [ ! -d "$1/locale" ] || cp -r "$1/locale" "$2/"
}
