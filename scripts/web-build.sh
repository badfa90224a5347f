#!/usr/bin/env bash
# `make web`: the game for the browser in WEB_BUILD/site (index.html, wopple.js,
# wopple.wasm, wopple.data), from a native build's generated files.
# Usage: web-build.sh NATIVE_BUILD WEB_BUILD
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
native=$(cd "$1" && pwd)
out=$2
libs=$(bash "$root/scripts/web-libs.sh" | tail -n1)
sqlite=$(bash "$root/scripts/web-sqlite.sh" | tail -n1)
# emscripten's JS optimizer needs Debian's acorn module.
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S "$root/web" -B "$out" -DWOPPLE_WEB_LIBS="$libs" -DWOPPLE_WEB_SQLITE="$sqlite" -DWOPPLE_NATIVE_BUILD="$native" >/dev/null
cmake --build "$out" -j "${JOBS:-6}"
echo "web: $(cd "$out/site" && pwd) (serve it: cd $out/site && python3 -m http.server)"
