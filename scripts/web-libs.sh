#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, FreeType, SDL2_ttf, SDL2_mixer) with
# Debian's emscripten from Debian's own source packages, once, into a cache folder outside
# the clone keyed by their versions:
#   ${WOPPLE_WEB_CACHE:-~/.cache/wopple-web}/<key>/{include,lib}
# Prints that folder on its last line. Safe to run again: a finished folder is used as it is.
# Emscripten's own "ports" download cannot be used (no network, frozen cache), hence this.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
recipe=3   # raise when the build options below change
cache_root=${WOPPLE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/wopple-web}
jobs=${JOBS:-6}

log() { echo "web-libs: $*" >&2; }

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { log "need root or sudo to install packages"; exit 1; }
  sudo=(sudo)
fi
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=900)

# The tools: emscripten, the JS parser its optimizer needs, and what `apt-get source` uses.
bash "$here/web-deps.sh"

# `apt-get source` needs a deb-src entry for the same archive the binaries come from.
src_list=/etc/apt/sources.list.d/wopple-deb-src.sources
if ! apt-cache showsrc libsdl2 >/dev/null 2>&1 || [ -z "$(apt-cache showsrc libsdl2 2>/dev/null)" ]; then
  if [ ! -e "$src_list" ]; then
    log "adding deb-src entries ($src_list)"
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -e "$f" ] || continue
      [ "$f" = "$src_list" ] && continue
      grep -q '^URIs:.*debian' "$f" || continue
      sed -e 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
      echo >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb[[:space:]]' /etc/apt/sources.list | sed 's/^deb\([[:space:]]\)/deb-src\1/' \
        >"${src_list%.sources}.list.tmp" || true
      if [ -s "${src_list%.sources}.list.tmp" ]; then
        "${sudo[@]}" mv "${src_list%.sources}.list.tmp" "${src_list%.sources}.list"
      else
        rm -f "${src_list%.sources}.list.tmp"
      fi
    fi
    if [ -s "$tmp" ]; then "${sudo[@]}" install -m 644 "$tmp" "$src_list"; fi
    rm -f "$tmp"
  fi
  "${apt[@]}" update
fi

# The versions apt-get source would fetch: name_version.dsc
dsc_version() {
  apt-get source --print-uris -qq "$1" 2>/dev/null | awk '{print $2}' | grep '\.dsc$' |
    head -n1 | sed -e 's/^[^_]*_//' -e 's/\.dsc$//'
}
emver=$(dpkg-query -W -f='${Version}' emscripten)
v_sdl=$(dsc_version libsdl2); v_ft=$(dsc_version freetype)
v_ttf=$(dsc_version libsdl2-ttf); v_mix=$(dsc_version libsdl2-mixer)
for v in "$v_sdl" "$v_ft" "$v_ttf" "$v_mix"; do
  [ -n "$v" ] || { log "cannot find the source packages (deb-src entry?)"; exit 1; }
done
key="r$recipe-em${emver}-sdl${v_sdl}-ft${v_ft}-ttf${v_ttf}-mix${v_mix}"
key=${key//[^A-Za-z0-9.+_-]/_}
prefix="$cache_root/$key"
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache_root"
exec 9>"$cache_root/.lock"
flock 9
if [ -f "$prefix/.done" ]; then echo "$prefix"; exit 0; fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
log "building into $prefix (this takes a while the first time)"

# Debian's node modules (acorn for emscripten's JS optimizer).
export NODE_PATH=/usr/share/nodejs:/usr/lib/nodejs${NODE_PATH:+:$NODE_PATH}

fetch() { # package -> prints the unpacked folder
  local d="$work/src-$1"
  mkdir -p "$d"
  (cd "$d" && apt-get source -qq "$1" >/dev/null 2>&1) ||
    (cd "$d" && apt-get source -qq --download-only "$1" >/dev/null && dpkg-source -x --no-check ./*.dsc >/dev/null)
  find "$d" -mindepth 1 -maxdepth 1 -type d | head -n1
}

common=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=BOTH -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH
  -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=BOTH)

build() { # name srcdir cmake-args...
  local name=$1 src=$2; shift 2
  local b="$work/build-$name"
  log "$name: configure"
  emcmake cmake -S "$src" -B "$b" "${common[@]}" "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  log "$name: build"
  cmake --build "$b" -j "$jobs" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
  cmake --install "$b" >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

s_sdl=$(fetch libsdl2); s_ft=$(fetch freetype)
s_ttf=$(fetch libsdl2-ttf); s_mix=$(fetch libsdl2-mixer)

# FreeType and SDL2 do not depend on each other: build them side by side.
build freetype "$s_ft" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
ft_pid=$!
build sdl2 "$s_sdl" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
wait "$ft_pid"

sdl_dir=$(dirname "$(find "$prefix" -name SDL2Config.cmake | head -n1)")
ft_lib=$(find "$prefix" -name 'libfreetype*.a' | head -n1)
build sdl2_ttf "$s_ttf" -DSDL2_DIR="$sdl_dir" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$ft_lib" \
  -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" &
ttf_pid=$!
# The mixer plays WAV effects and Ogg Vorbis songs (its built-in decoder); nothing else.
build sdl2_mixer "$s_mix" -DSDL2_DIR="$sdl_dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
wait "$ttf_pid"

rm -rf "$work"
touch "$prefix/.done"
log "done"
echo "$prefix"
