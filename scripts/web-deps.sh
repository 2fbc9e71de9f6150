#!/usr/bin/env bash
# Builds the C and C++ libraries the WebAssembly build links (SDL2, FreeType, HarfBuzz, SDL2_ttf,
# SQLite, ICU) from Debian's source packages with Debian's emscripten, as static wasm libraries in
# one prefix: build/web-deps/prefix (include/, lib/, lib/cmake, lib/pkgconfig, share/icu).
# Emscripten's own ports download their sources from outside, which these machines cannot reach,
# so they are never used.
#
# Each library is cached by its Debian source version and this script's recipe for it: a stamp
# in prefix/stamps/<library>/ marks it built, and a second run builds nothing. A library whose
# source version or recipe changed is rebuilt, and so is every library built against it
# (SDL2_ttf against SDL2, FreeType and HarfBuzz).
#
# Usage: bash scripts/web-deps.sh [LIBRARY...]   (default: all, in dependency order)
#        LIBRARY is one of: sdl2 freetype harfbuzz sdl2-ttf sqlite icu
# Environment: WEB_DEPS_JOBS (parallel build jobs, default 4); RULER_WEB_DEPS (the folder, default
# build/web-deps).
set -Eeuo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# RULER_WEB_DEPS moves the whole folder (sources, work, prefix) elsewhere, e.g. to a cache that
# outlives the checkout; one build at a time uses it.
DEPS="${RULER_WEB_DEPS:-$ROOT/build/web-deps}"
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

# Text rendering: FreeType reads the fonts, HarfBuzz shapes them (Arabic joining, marks, CJK).
# Neither needs zlib, bzip2, PNG or Brotli: those only serve compressed or bitmap-colour fonts.
# The page's fonts are TrueType and CFF OpenType, so FreeType registers only the modules those
# need (their drivers, the SFNT tables, PostScript names and hinting that CFF uses, the
# auto-hinter and both rasterizers); the bitmap, Type 1, CID, PFR, Windows, SDF and SVG modules
# are left out. The list replaces the source's own ftmodule.h from the build folder's include
# folder, which the library's build searches first.
build_freetype() {
  local src="$1" b="$WORK/freetype"
  rm -rf "$b" && mkdir -p "$b/include/freetype/config"
  cat >"$b/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_raster1_renderer_class )
MODULES
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON >"$b/configure.log" 2>&1
  cmake --build "$b" -j "$JOBS" >"$b/build.log" 2>&1
  cmake --install "$b" >"$b/install.log" 2>&1
}

# Without threads found, HarfBuzz guards its caches with std::mutex (a no-op in a build without
# -pthread), and its installed CMake config asks consumers for no Threads::Threads target.
build_harfbuzz() {
  local src="$1" b="$WORK/harfbuzz"
  rm -rf "$b" && mkdir -p "$b"
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_HAVE_GRAPHITE2=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON >"$b/configure.log" 2>&1
  cmake --build "$b" -j "$JOBS" >"$b/build.log" 2>&1
  cmake --install "$b" >"$b/install.log" 2>&1
}

# SDL2_ttf against the FreeType and HarfBuzz above (its vendored copies are not in Debian's
# source, and shaping is what the app's right-to-left and CJK text needs).
build_sdl2_ttf() {
  local src="$1" b="$WORK/sdl2-ttf"
  rm -rf "$b" && mkdir -p "$b"
  emcmake cmake -S "$src" -B "$b" "${CMAKE_COMMON[@]}" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >"$b/configure.log" 2>&1
  cmake --build "$b" -j "$JOBS" >"$b/build.log" 2>&1
  cmake --install "$b" >"$b/install.log" 2>&1
}

# Debian's SQLite source is the full tree, not the single-file amalgamation: a native configure
# generates sqlite3.c (with tclsh), which emcc then compiles on its own. Single-threaded like the
# rest of the web build; loadable extensions have no place in a browser. No WAL: its shared
# memory index has no place in the browser's file systems, and a rollback journal syncs the
# database at every commit, which is what makes a commit durable there (the app's fsync waits
# for the browser's storage). Left out as well, for a smaller download: the JSON functions,
# the deprecated and shared-cache interfaces, progress callbacks, declared column types and
# the memory statistics, none of which the app uses.
build_sqlite() {
  local src="$1" b="$WORK/sqlite"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$src/configure" --disable-tcl >"$b/configure.log" 2>&1 &&
     make sqlite3.c >"$b/amalgamation.log" 2>&1)
  emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" \
    -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0 \
    -DSQLITE_DQS=0 -DSQLITE_OMIT_WAL -DSQLITE_OMIT_JSON -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_OMIT_SHARED_CACHE -DSQLITE_OMIT_PROGRESS_CALLBACK -DSQLITE_OMIT_DECLTYPE \
    -DSQLITE_DEFAULT_MEMSTATUS=0 >"$b/build.log" 2>&1
  mkdir -p "$PREFIX/lib" "$PREFIX/include" "$PREFIX/lib/pkgconfig"
  rm -f "$PREFIX/lib/libsqlite3.a"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$b/sqlite3.o"
  cp "$b/sqlite3.h" "$src/src/sqlite3ext.h" "$PREFIX/include/"
  local version
  version="$(sed -nE 's/^#define SQLITE_VERSION +"([^"]+)".*/\1/p' "$b/sqlite3.h")"
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: SQLite\nDescription: SQL database engine (wasm)\nVersion: %s\nLibs: -L${libdir} -lsqlite3\nCflags: -I${includedir}\n' \
    "$PREFIX" "$version" >"$PREFIX/lib/pkgconfig/sqlite3.pc"
}

# ICU cross build. Its data tools must run on this machine, so a native build of them comes first; the
# wasm build (--with-cross-build) then compiles only the common and i18n libraries. Its own
# config.sub predates emscripten, so the host is named wasm32-unknown-linux (emscripten's libc is
# Linux-like). Debian's source ships the data prebuilt (no CLDR text to filter at build time),
# so the data is cut down from that archive with icupkg to the items web/icu-data.txt keeps,
# and genccode turns the result into libicudata.a.
build_icu() {
  local src="$1/source" b="$WORK/icu" host="$WORK/icu/host" cross="$WORK/icu/wasm"
  # The native and wasm library builds take minutes: a retry after a later step failed keeps
  # them when they were completed from the same source.
  if [ "$(cat "$host/.built-from" 2>/dev/null)" != "$src" ]; then
    rm -rf "$host" && mkdir -p "$host"
    # Only what the two data tools need (icupkg, genccode) and the file the cross build reads
    # (config/icucross.mk and .inc): not ICU's data, its other tools or its other libraries.
    (cd "$host" && "$src/configure" --disable-tests --disable-samples --disable-extras \
       --disable-icuio --disable-layoutex >"$b/host-configure.log" 2>&1 &&
       mkdir -p lib bin &&
       for dir in stubdata common i18n tools/toolutil tools/icupkg tools/genccode; do
         make -j "$JOBS" -C "$dir" || exit 1
       done >"$b/host-build.log" 2>&1 &&
       make config/icucross.mk config/icucross.inc >>"$b/host-build.log" 2>&1)
    echo "$src" >"$host/.built-from"
  fi
  if [ "$(cat "$cross/.built-from" 2>/dev/null)" != "$src" ]; then
    rm -rf "$cross" && mkdir -p "$cross/lib" "$cross/bin"
    (cd "$cross" && emconfigure "$src/configure" --host=wasm32-unknown-linux \
       --with-cross-build="$host" --prefix="$PREFIX" --enable-static --disable-shared \
       --disable-tools --disable-tests --disable-samples --disable-extras --disable-icuio \
       --disable-layoutex --with-data-packaging=static >"$b/wasm-configure.log" 2>&1 &&
       emmake make -j "$JOBS" -C common >"$b/wasm-build.log" 2>&1 &&
       emmake make -j "$JOBS" -C i18n >>"$b/wasm-build.log" 2>&1)
    echo "$src" >"$cross/.built-from"
  fi
  rm -rf "$b/data" && mkdir -p "$b/data"

  local dat name tool=(env LD_LIBRARY_PATH="$host/lib")
  dat="$(ls "$src"/data/in/icudt*l.dat)"
  name="$(basename "$dat" .dat)"   # icudt72l
  "${tool[@]}" "$host/bin/icupkg" -l "$dat" >"$b/data/all-items.txt"
  grep -vE '^[[:space:]]*(#|$)' "$ROOT/web/icu-data.txt" | sed 's/[[:space:]]*$//' >"$b/data/keep.txt"
  python3 - "$b/data/all-items.txt" "$b/data/keep.txt" "$b/data/remove.txt" <<'PY'
import fnmatch, sys
items = [l.strip() for l in open(sys.argv[1]) if l.strip()]
keep = [l.strip() for l in open(sys.argv[2]) if l.strip()]
unmatched = [g for g in keep if not any(fnmatch.fnmatchcase(i, g) for i in items)]
if unmatched:
    sys.exit("web/icu-data.txt names items ICU's data does not have: " + " ".join(unmatched))
with open(sys.argv[3], "w") as out:
    for i in items:
        if not any(fnmatch.fnmatchcase(i, g) for g in keep):
            out.write(i + "\n")
PY
  # The break rules name the dictionaries left out on purpose; they are looked up lazily and
  # their absence only means no dictionary refinement.
  "${tool[@]}" "$host/bin/icupkg" --ignore-deps -r "$b/data/remove.txt" "$dat" "$b/data/$name.dat" \
    >"$b/data/icupkg.log" 2>&1
  # The library looks for the data under the entry point icudt72_dat; genccode names its array
  # after the file, so it reads a copy named without the l (little-endian) letter.
  local entry="${name%l}"
  cp "$b/data/$name.dat" "$b/data/c/$entry.dat" 2>/dev/null || { mkdir -p "$b/data/c" && cp "$b/data/$name.dat" "$b/data/c/$entry.dat"; }
  "${tool[@]}" "$host/bin/genccode" -d "$b/data/c" "$b/data/c/$entry.dat" >"$b/data/genccode.log" 2>&1
  emcc -O2 -I"$src/common" -c "$b/data/c/${entry}_dat.c" -o "$b/data/${name}_dat.o"

  (cd "$cross" && emmake make -C common install >"$b/install.log" 2>&1 &&
     emmake make -C i18n install >>"$b/install.log" 2>&1)
  rm -f "$PREFIX/lib/libicudata.a"
  emar rcs "$PREFIX/lib/libicudata.a" "$b/data/${name}_dat.o"
  mkdir -p "$PREFIX/share/icu"
  cp "$b/data/$name.dat" "$PREFIX/share/icu/"
  # pkg-config files, so a CMake FindICU or pkg-config finds the three libraries.
  local version
  version="$(sed -nE 's/^#define U_ICU_VERSION +"([^"]+)".*/\1/p' "$PREFIX/include/unicode/uvernum.h")"
  mkdir -p "$PREFIX/lib/pkgconfig"
  local pc file library requires
  for pc in icu-uc:icuuc: icu-i18n:icui18n:icu-uc; do
    IFS=: read -r file library requires <<<"$pc"
    {
      printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\n' "$PREFIX"
      printf 'Name: %s\nDescription: ICU %s (wasm, reduced data)\nVersion: %s\n' "$file" "$library" "$version"
      [ -n "$requires" ] && printf 'Requires: %s\n' "$requires"
      printf 'Libs: -L${libdir} -l%s%s\nCflags: -I${includedir}\n' "$library" \
        "$([ "$file" = icu-uc ] && echo ' -licudata')"
    } >"$PREFIX/lib/pkgconfig/$file.pc"
  done
}

# --- driver --------------------------------------------------------------------------------------

# The libraries built against each library (all of them, not only the direct ones).
dependents() {
  case "$1" in
    sdl2 | harfbuzz) echo sdl2-ttf ;;
    freetype) echo harfbuzz sdl2-ttf ;;
  esac
}

# What a built library depends on besides its source: the script's recipe for it (and for ICU
# the list of data it keeps). A change to either builds the library again.
recipe_hash() {
  {
    declare -f "build_${1//-/_}" set_cmake_common
    if [ "$1" = icu ]; then cat "$ROOT/web/icu-data.txt"; fi
  } | sha1sum | cut -c1-10
}

build_one() {
  local lib="$1" pkg version src start seconds key
  pkg="$(source_package "$lib")"
  version="$(source_version "$pkg")"
  key="$version-$(recipe_hash "$lib")"
  if [ -f "$STAMPS/$lib/$key" ]; then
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
  # Whatever links this library was built against the old one: build it again too.
  local l
  for l in $(dependents "$lib"); do rm -rf "${STAMPS:?}/$l"; done
  rm -rf "${STAMPS:?}/$lib"
  mkdir -p "$STAMPS/$lib"
  touch "$STAMPS/$lib/$key"
  echo "$lib $version ${seconds}s" >>"$TIMES"
  say "$lib $version: built in ${seconds}s"
}

CURRENT=""
on_error() {
  if [ -n "$CURRENT" ]; then
    echo "web-deps: $CURRENT: build failed; see the logs in $WORK/${CURRENT%% *}/" >&2
  fi
}
trap on_error ERR

main() {
  local libs=("$@")
  [ ${#libs[@]} -gt 0 ] || libs=("${ALL_LIBRARIES[@]}")
  ensure_host_packages
  ensure_deb_src
  mkdir -p "$WORK" "$PREFIX"
  exec 9>"$DEPS/.lock"
  flock 9
  set_cmake_common
  local lib
  for lib in "${libs[@]}"; do build_one "$lib"; done
}

main "$@"
