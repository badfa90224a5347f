#!/usr/bin/env bash
# Starts Prosody with the game's configuration (net/prosody/) in the foreground, as an
# ordinary user: an anonymous XMPP server with group chat on 127.0.0.1.
# usage: server.sh [PORT [DIR]]   (DIR keeps its data and log; a new temporary one if not given)
# Started as root it runs as nobody, since the server needs no rights.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-5222}
dir=${2:-$(mktemp -d /tmp/wopple-server.XXXXXX)}
mkdir -p "$dir/data"
sed -e "s|@DIR@|$dir|g" -e "s|@PORT@|$port|g" "$root/net/prosody/prosody.cfg.lua" >"$dir/prosody.cfg.lua"
echo "server: localhost:$port, log $dir/prosody.log" >&2
if [ "$(id -u)" = 0 ]; then
  chown -R nobody "$dir"
  exec setpriv --reuid=nobody --regid=nogroup --clear-groups prosody -F --config "$dir/prosody.cfg.lua"
fi
exec prosody -F --config "$dir/prosody.cfg.lua"
