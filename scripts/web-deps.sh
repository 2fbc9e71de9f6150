#!/usr/bin/env bash
# Builds the C and C++ libraries the WebAssembly build links (SDL2, FreeType, HarfBuzz, SDL2_ttf,
# SQLite, ICU) from Debian's source packages with Debian's emscripten, as static wasm libraries in
# one prefix: build/web-deps/prefix (include/, lib/, lib/cmake, lib/pkgconfig, share/icu).
# Emscripten's own ports download their sources from outside, which these machines cannot reach,
# so they are never used.
#
# Each library is cached by its Debian source version: a stamp in prefix/stamps/ marks it built,
# and a second run builds nothing. A library whose source version changed is rebuilt, and so is
# every library built after it in the order below (they link what came before).
#
# Usage: bash scripts/web-deps.sh [LIBRARY...]   (default: all, in dependency order)
#        LIBRARY is one of: sdl2 freetype harfbuzz sdl2-ttf sqlite icu
# Environment: WEB_DEPS_JOBS (parallel build jobs, default 4).
set -Eeuo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DEPS="$ROOT/build/web-deps"
SRC="$DEPS/src"
WORK="$DEPS/work"
PREFIX="$DEPS/prefix"
STAMPS="$PREFIX/stamps"
JOBS="${WEB_DEPS_JOBS:-4}"
TIMES="$DEPS/build-times.txt"
ALL_LIBRARIES=(sdl2 freetype harfbuzz sdl2-ttf sqlite icu)

# The machine's node is not Debian's: without this, emcc cannot find Debian's JavaScript modules.
export NODE_PATH=/usr/share/nodejs

say() { echo "web-deps: $*"; }
die() { echo "web-deps: $*" >&2; exit 1; }

# --- host packages -------------------------------------------------------------------------------

HOST_PACKAGES=(emscripten dpkg-dev cmake make python3 build-essential tcl)

ensure_host_packages() {
  local missing=() p
  for p in "${HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  [ "$(id -u)" -eq 0 ] || die "needs root to install: ${missing[*]} (apt-get install ${missing[*]})"
  say "installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# apt-get source needs a deb-src entry. When there is none, each deb entry is copied as deb-src
# into a file of its own, so the machine's own entries stay as they are.
ensure_deb_src() {
  if grep -rqsE '^(Types:.*\bdeb-src\b|deb-src[[:space:]])' /etc/apt/sources.list /etc/apt/sources.list.d/ \
       --include='*.list' --include='*.sources' --include=sources.list; then
    return 0
  fi
  [ "$(id -u)" -eq 0 ] || die "needs root to add a deb-src entry to apt's sources"
  local f added=0
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    grep -qE '^Types:.*\bdeb\b' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "/etc/apt/sources.list.d/web-deps-src-$(basename "$f")"
    added=1
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    grep -qE '^deb[[:space:]]' "$f" || continue
    sed -nE 's/^deb([[:space:]])/deb-src\1/p' "$f" > "/etc/apt/sources.list.d/web-deps-src-$(basename "$f")"
    added=1
  done
  [ "$added" -eq 1 ] || die "found no deb entry in apt's sources to copy as deb-src"
  say "added deb-src entries; updating apt's lists"
  apt-get update -qq
}

# --- source packages -----------------------------------------------------------------------------

# The Debian source package of each library.
source_package() {
  case "$1" in
    sdl2) echo libsdl2 ;; freetype) echo freetype ;; harfbuzz) echo harfbuzz ;;
    sdl2-ttf) echo libsdl2-ttf ;; sqlite) echo sqlite3 ;; icu) echo icu ;;
    *) die "unknown library: $1" ;;
  esac
}

# The version apt would fetch for a source package (asks apt's lists only, downloads nothing).
source_version() {
  local dsc
  dsc="$(apt-get source --print-uris -q "$1" 2>/dev/null | awk '$2 ~ /\.dsc$/ { print $2; exit }')" || true
  [ -n "$dsc" ] || die "apt knows no source package $1 (is there a deb-src entry? run apt-get update)"
  dsc="${dsc#"$1"_}"
  echo "${dsc%.dsc}"
}

# Fetches and unpacks (with Debian's patches) a source package once; prints its directory.
fetch_source() {
  local pkg="$1" version="$2" upstream dir
  upstream="${version#*:}"
  upstream="${upstream%-*}"
  dir="$SRC/$pkg-$upstream"
  if [ ! -f "$dir/.unpacked-$version" ]; then
    mkdir -p "$SRC"
    rm -rf "$dir"
    (cd "$SRC" && apt-get source -qq "$pkg=$version" >/dev/null 2>"$SRC/$pkg.fetch.log") ||
      die "apt-get source $pkg=$version failed (see $SRC/$pkg.fetch.log)"
    [ -d "$dir" ] || die "apt-get source $pkg did not unpack into $dir"
    touch "$dir/.unpacked-$version"
  fi
  echo "$dir"
}

# --- the builds ----------------------------------------------------------------------------------

# Common CMake settings: static release libraries into the prefix, found again through it.
CMAKE_COMMON=()
set_cmake_common() {
  CMAKE_COMMON=(
    -DCMAKE_BUILD_TYPE=Release
    -DCMAKE_INSTALL_PREFIX="$PREFIX"
    -DCMAKE_PREFIX_PATH="$PREFIX"
    -DCMAKE_FIND_ROOT_PATH="$PREFIX"
    -DBUILD_SHARED_LIBS=OFF
  )
}

build_sdl2() {
  local src="$1" b="$WORK/sdl2"
  rm -rf "$b" && mkdir -p "$b"
  # Threads stay off (no -pthread): a threaded build needs a cross-origin isolated page.
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF >"$b/configure.log" 2>&1
  cmake --build "$b" -j "$JOBS" >"$b/build.log" 2>&1
  cmake --install "$b" >"$b/install.log" 2>&1
}

# --- driver --------------------------------------------------------------------------------------

build_one() {
  local lib="$1" pkg version src start seconds
  pkg="$(source_package "$lib")"
  version="$(source_version "$pkg")"
  if [ -f "$STAMPS/$lib-$version" ]; then
    say "$lib $version: cached"
    return 0
  fi
  src="$(fetch_source "$pkg" "$version")"
  say "$lib $version: building (logs in $WORK/$lib/)"
  start=$(date +%s)
  CURRENT="$lib $version"
  "build_${lib//-/_}" "$src"
  CURRENT=""
  seconds=$(( $(date +%s) - start ))
  # Whatever was built after this library linked the old one: build it again too.
  local later=0 l
  for l in "${ALL_LIBRARIES[@]}"; do
    [ "$later" -eq 1 ] && rm -f "$STAMPS/$l"-*
    [ "$l" = "$lib" ] && later=1
  done
  rm -f "$STAMPS/$lib"-*
  mkdir -p "$STAMPS"
  touch "$STAMPS/$lib-$version"
  echo "$lib $version ${seconds}s" >>"$TIMES"
  say "$lib $version: built in ${seconds}s"
}

CURRENT=""
on_error() {
  [ -n "$CURRENT" ] && echo "web-deps: $CURRENT: build failed; see the logs in $WORK/${CURRENT%% *}/" >&2
}
trap on_error ERR

main() {
  local libs=("$@")
  [ ${#libs[@]} -gt 0 ] || libs=("${ALL_LIBRARIES[@]}")
  ensure_host_packages
  ensure_deb_src
  mkdir -p "$WORK" "$PREFIX"
  set_cmake_common
  local lib
  for lib in "${libs[@]}"; do build_one "$lib"; done
}

main "$@"
