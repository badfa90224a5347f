#!/usr/bin/env bash
# Two copies of `wopple-cli online` play each other through a real Prosody on 127.0.0.1,
# started here with the project's configuration (scripts/server.sh).
# usage: online.sh WOPPLE_CLI SOURCE_DIR whole|restart|forfeit
#   whole:   a game to its end; both records the same, and verified
#   restart: the server stopped and started again mid-game; the game goes on and ends the
#            same on both sides, no move lost or doubled
#   forfeit: one side stops answering; the other wins by forfeit past the limit, and the
#            silent one, back, hears of it
set -euo pipefail
cli=$1
root=$2
case=$3
# In a network namespace of its own where the system allows it (as root, as CI runs):
# nothing else on the machine sees the server or holds its port.
if [ -z "${WOPPLE_IN_NETNS:-}" ] && [ "$(id -u)" = 0 ] && unshare -n true 2>/dev/null; then
  exec env WOPPLE_IN_NETNS=1 unshare -n bash "$0" "$@"
fi
if [ -n "${WOPPLE_IN_NETNS:-}" ]; then
  ip link set lo up
  port=5222
else
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
fi

work=$(mktemp -d /tmp/wopple-online.XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -CONT "$p" 2>/dev/null || true; kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  for f in "$work"/*.out "$work"/server/prosody.log; do [ -f "$f" ] && { echo "== $f"; tail -15 "$f"; }; done
  exit 1
}

# Waits until FILE holds at least N lines matching PATTERN, or fails after SECONDS.
wait_for() {
  local file=$1 pattern=$2 n=$3 seconds=$4 deadline=$((SECONDS + $4)) count
  for (( ; ; )); do
    count=$(grep -c -- "$pattern" "$file" 2>/dev/null || true)
    [ "${count:-0}" -lt "$n" ] || break
    [ "$SECONDS" -lt "$deadline" ] || fail "no $n x '$pattern' in $file after ${seconds}s"
    sleep 0.05
  done
}

server_pid=
start_server() {
  : >"$work/server.out"
  bash "$root/scripts/server.sh" "$port" "$work/server" >"$work/server.out" 2>&1 &
  server_pid=$!
  pids+=("$server_pid")
  wait_for "$work/server/prosody.log" "Activated service 'c2s' on" "$1" 30
}

play() {  # NAME ARGS...: one copy in the background
  local name=$1
  shift
  "$cli" online --server "localhost:$port" --record "$work/$name.rec" "$@" >"$work/$name.out" 2>&1 &
  pids+=("$!")
  eval "${name}_pid=$!"
}

finish() {  # NAME: waits for the copy, which must end well
  local pid_var="${1}_pid"
  wait "${!pid_var}" || fail "$1 ended with status $?"
}

start_server 1
case $case in
  whole)
    play host --host --personality 0
    wait_for "$work/host.out" '^code ' 1 10
    code=$(sed -n 's/^code //p' "$work/host.out")
    play join --join "$code" --personality 1
    finish join
    finish host
    ;;
  restart)
    play host --host --pace 20
    wait_for "$work/host.out" '^code ' 1 10
    code=$(sed -n 's/^code //p' "$work/host.out")
    play join --join "$code" --pace 20
    wait_for "$work/host.out" '^play move' 30 60
    kill "$server_pid"
    wait "$server_pid" || true
    moves=$(grep -c '^play move' "$work/host.out")
    start_server 2
    finish join
    finish host
    [ "$(grep -c '^play move' "$work/host.out")" -gt "$moves" ] || fail "the game did not go on after the restart"
    grep -q '^link back in the room$' "$work/host.out" || fail "the host never lost the link"
    grep -q '^link back in the room$' "$work/join.out" || fail "the joiner never lost the link"
    ;;
  forfeit)
    play host --host --pace 20 --forfeit 3
    wait_for "$work/host.out" '^code ' 1 10
    code=$(sed -n 's/^code //p' "$work/host.out")
    play join --join "$code" --pace 20 --forfeit 3
    wait_for "$work/host.out" '^play move' 10 60
    kill -STOP "$join_pid"
    finish host
    grep -q '^winner 0 by forfeit$' "$work/host.out" || fail "the host did not win by forfeit"
    kill -CONT "$join_pid"
    finish join
    grep -q '^winner 0 by forfeit$' "$work/join.out" || fail "the silent side was not told of its forfeit"
    ;;
  *) fail "no case $case" ;;
esac

cmp "$work/host.rec" "$work/join.rec" || fail "the two records differ"
"$cli" verify "$work/host.rec" || fail "the record does not verify"
# A record with one roll changed is caught, naming the line.
awk '!done && /^roll / { $0 = ($2 == 1 ? "roll 2 " : "roll 1 ") $3; done = 1 } { print }' "$work/host.rec" >"$work/forged.rec"
if "$cli" verify "$work/forged.rec" 2>"$work/forged.out"; then fail "a changed roll verified"; fi
grep -q 'the roll is not what the dice give' "$work/forged.out" || fail "verify said: $(cat "$work/forged.out")"
grep -h -E '^(winner|bytes)' "$work/host.out"
