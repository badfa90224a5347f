#!/usr/bin/env bash
# Network play on loopback through the project's Prosody: the time from a move played on
# one side to the move taken on the other (median and 99th percentile over GAMES games of
# the computer against itself), the bytes a side sends per game, and the CPU a copy uses
# while it waits for the other side.
# usage: measure-net.sh [BUILD_DIR [GAMES]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
games=${2:-3}
cli=$build/bin/wopple-cli
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
work=$(mktemp -d /tmp/wopple-measure-net.XXXXXX)
chmod 755 "$work"
bash "$root/scripts/server.sh" "$port" "$work/server" >"$work/server.out" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
until grep -q "Activated service 'c2s' on" "$work/server/prosody.log" 2>/dev/null; do sleep 0.05; done
echo "build: $build ($(grep -E '^CMAKE_BUILD_TYPE' "$build/CMakeCache.txt" | cut -d= -f2)), load: $(cut -d' ' -f1-3 /proc/loadavg)"

for g in $(seq "$games"); do
  "$cli" online --host --server "localhost:$port" --times >"$work/h$g.out" 2>&1 &
  host=$!
  until grep -q '^code ' "$work/h$g.out"; do sleep 0.05; done
  if [ "$g" = 1 ]; then
    # Waiting for the other side: CPU over 5 s of a copy that hosts and is not joined.
    t0=$(awk '{print $14 + $15}' "/proc/$host/stat")
    sleep 5
    t1=$(awk '{print $14 + $15}' "/proc/$host/stat")
    echo "cpu while waiting: $(( (t1 - t0) * 1000 / $(getconf CLK_TCK) )) ms in 5 s"
    echo "memory while waiting: $(awk '/VmRSS/ {print $2 " kB"}' "/proc/$host/status")"
  fi
  "$cli" online --join "$(sed -n 's/^code //p' "$work/h$g.out")" --server "localhost:$port" --times >"$work/j$g.out" 2>&1
  wait "$host"
done

python3 - "$work" "$games" <<'PY'
import re, sys
work, games = sys.argv[1], int(sys.argv[2])
lat, sent = [], []
for g in range(1, games + 1):
    sides = []
    for name in ("h", "j"):
        text = open(f"{work}/{name}{g}.out").read()
        events, times = {}, {}
        last = None
        for line in text.splitlines():
            if line.startswith("play "):
                last = line[5:]
            m = re.match(r"time (\d+) (\d+)", line)
            if m:
                events[int(m[1])] = last
                times[int(m[1])] = int(m[2])
            m = re.match(r"bytes sent (\d+)", line)
            if m:
                sent.append(int(m[1]))
        sides.append((events, times))
    (he, ht), (je, jt) = sides
    for n, line in he.items():
        if line and line.startswith("move") and n in jt:
            lat.append(abs(jt[n] - ht[n]))
lat.sort()
def pct(p):
    return lat[min(len(lat) - 1, int(p * len(lat)))]
print(f"move to the other side: median {pct(0.5)} ms, p99 {pct(0.99)} ms over {len(lat)} moves")
print(f"bytes sent per side per game (XMPP stanzas): mean {sum(sent) // len(sent)}")
PY
