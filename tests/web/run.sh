#!/usr/bin/env bash
# The browser test of the page: serves SITE on loopback and drives Debian's chromium
# (headless) through its DevTools protocol. Usage: run.sh SITE_DIR [OUT_DIR [SCRIPT]]
# (SCRIPT: page_test.js, the default, or whole_game.js)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
site=$(cd "$1" && pwd)
out=$(realpath -m "${2:-$site/../web-test}")
rm -rf "$out"
# In a fresh network namespace (unshare -n) even loopback starts down.
ip link set lo up 2>/dev/null || true
exec node "$here/${3:-page_test.js}" "$site" "$out"
