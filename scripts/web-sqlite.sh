#!/usr/bin/env bash
# The SQLite of the browser build: Debian's source package made into its one-file form
# (sqlite3.c, sqlite3.h), once, into a cache folder outside the clone keyed by its version:
#   ${WOPPLE_WEB_CACHE:-~/.cache/wopple-web}/sqlite-<recipe>-<version>/
# which web/CMakeLists.txt compiles with emscripten, with functions.txt, the names of its
# functions: none of them waits for the page (ASYNCIFY), so the page's build leaves them
# as they are, which keeps the program small. Prints that folder on its last line.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cache_root=${WOPPLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wopple-web}
log() { echo "web-sqlite: $*" >&2; }

# The tools (tclsh writes the one-file form) and the deb-src entry web-libs.sh adds.
bash "$here/web-deps.sh"
version=$(apt-get source --print-uris -qq sqlite3 2>/dev/null | awk '{print $2}' | grep '\.dsc$' |
  head -n1 | sed -e 's/^[^_]*_//' -e 's/\.dsc$//')
[ -n "$version" ] || { log "cannot find the source package (deb-src entry? make web adds it)"; exit 1; }
recipe=2   # raise when what is made below changes
prefix="$cache_root/sqlite-r$recipe-${version//[^A-Za-z0-9.+_-]/_}"
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock-sqlite"
flock 9
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi
work="$prefix.work"
rm -rf "$work" "$prefix"
mkdir -p "$work/build" "$prefix"
log "making sqlite3.c from sqlite3 $version"
(cd "$work" && apt-get source -qq --download-only sqlite3 >/dev/null && dpkg-source -x --no-check ./*.dsc src >/dev/null)
(cd "$work/build" && ../src/configure --disable-tcl >"$work/configure.log" 2>&1 &&
  make -j "${JOBS:-6}" sqlite3.c >"$work/make.log" 2>&1) || { tail -n 40 "$work"/*.log >&2; exit 1; }
cp "$work/build/sqlite3.c" "$work/build/sqlite3.h" "$prefix/"
cc -c -O0 -w -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -o "$work/sqlite3.o" "$prefix/sqlite3.c"
nm --defined-only "$work/sqlite3.o" | awk '$2 ~ /^[tT]$/ { print $3 }' | sort -u >"$prefix/functions.txt"
[ -s "$prefix/functions.txt" ] || { log "no function names"; exit 1; }
rm -rf "$work"
touch "$prefix/.done"
echo "$prefix"
