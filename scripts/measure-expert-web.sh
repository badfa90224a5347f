#!/usr/bin/env bash
# The Expert's time per move in the page (the build of `make web`), in headless Chromium:
# the Expert against itself until MOVES of its moves are timed; prints the moves timed, the
# median, the 99th percentile and the longest (wall time of each search, in ms) with the
# machine's load. Usage: measure-expert-web.sh [SITE_DIR] [MOVES]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=$(cd "${1:-$root/build-web/site}" && pwd)
moves=${2:-300}
out=$(realpath -m "$site/../expert-time")
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# In a network namespace of its own where it can: the page's server meets no other.
if unshare -n true 2>/dev/null; then
  unshare -n bash -c 'ip link set lo up; exec node "$0" "$1" "$2" "$3"' "$root/tests/web/expert_time.js" "$site" "$out" "$moves"
else
  node "$root/tests/web/expert_time.js" "$site" "$out" "$moves"
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
