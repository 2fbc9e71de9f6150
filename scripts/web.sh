#!/usr/bin/env bash
# Builds the app as WebAssembly into build/web/ (index.html, ruler.js, ruler.wasm and
# ruler.data, the packaged assets and fonts, and the CJK face cut down to the texts, fetched
# when text needs it), from the same
# sources as the desktop build.
#   bash scripts/web.sh            build (the libraries come from scripts/web-deps.sh, cached)
#   bash scripts/web.sh --serve    build, then serve build/web on 127.0.0.1:8080 (PORT=... to
#                                  change) until interrupted
#   bash scripts/web.sh --test     build, then drive it in headless Chromium at a phone's
#                                  viewport (web/driver/smoke.mjs, then input.mjs: the motion
#                                  sensor and the back action, then keys.mjs: the text fields
#                                  through a soft keyboard, then phone-user.mjs: the level's
#                                  sensor, the export and the links on a phone, then zoom.mjs:
#                                  a zoom and a changed pixel ratio, then fonts.mjs:
#                                  the CJK texts, then late-fonts.mjs: the CJK face fetched
#                                  only for the texts that need it, then a11y.mjs: the controls' mirrors for screen
#                                  readers and keyboards, then store.mjs: tabs, full and cleared
#                                  storage, then layout.mjs: the first run's pages at 360x640 and
#                                  844x390, then theme.mjs: the look follows the colour scheme
#                                  and contrast, then cache.mjs: what each start downloads);
#                                  screenshots in build/web-test
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$ROOT/build/web"
CMAKE_DIR="$ROOT/build/web-cmake"
export NODE_PATH=/usr/share/nodejs

serve=0
test=0
for arg in "$@"; do
  case "$arg" in
    --serve) serve=1 ;;
    --test) test=1 ;;
    *) echo "usage: $0 [--serve | --test]" >&2; exit 2 ;;
  esac
done

bash "$ROOT/scripts/web-deps.sh"
for pkg in fonts-dejavu-core fonts-noto-cjk fonttools python3-brotli python3-numpy nlohmann-json3-dev ninja-build; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    echo "web: installing $pkg"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$pkg" >/dev/null
  fi
done

mkdir -p "$CMAKE_DIR"
if [ ! -f "$CMAKE_DIR/build.ninja" ]; then
  emcmake cmake -S "$ROOT" -B "$CMAKE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DRULER_BUILD_TESTS=OFF -DWEB_DEPS_PREFIX="${RULER_WEB_DEPS:-$ROOT/build/web-deps}/prefix" \
    -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$OUT" >"$CMAKE_DIR/configure.log" 2>&1 ||
    { cat "$CMAKE_DIR/configure.log"; rm -f "$CMAKE_DIR/CMakeCache.txt"; exit 1; }
fi
cmake --build "$CMAKE_DIR" -j"${JOBS:-6}"

echo "web: built into $OUT"
for f in index.html ruler.js ruler.wasm ruler.data; do
  printf '  %-12s %9d bytes, %9d brotli\n' "$f" "$(stat -c %s "$OUT/$f")" "$(stat -c %s "$OUT/$f.br")"
done

if [ "$test" = 1 ]; then
  if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
    echo "web: installing chromium"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium >/dev/null
  fi
  DRIVER="$ROOT/build/web-driver"
  mkdir -p "$DRIVER" "$ROOT/build/web-test"
  if ! cmp -s "$ROOT/web/driver/package.json" "$DRIVER/package.json" || [ ! -d "$DRIVER/node_modules/puppeteer-core" ]; then
    cp "$ROOT/web/driver/package.json" "$DRIVER/"
    (cd "$DRIVER" && npm install --no-audit --no-fund --omit=dev --silent)
  fi
  cp "$ROOT/web/driver/"*.mjs "$DRIVER/"
  port_file="$(mktemp)"
  python3 "$ROOT/web/serve.py" "$OUT" 0 "$port_file" >/dev/null &
  server=$!
  trap 'kill "$server" 2>/dev/null || true; rm -f "$port_file"' EXIT
  for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
  node "$DRIVER/smoke.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: smoke test passed; screenshots in build/web-test"
  # A fresh browser profile: the motion sensor as the level's accelerometer, the back action.
  node "$DRIVER/input.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: input test passed"
  # A fresh browser profile: a typed density, names and a composition through the soft keyboard.
  node "$DRIVER/keys.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: text fields take a soft keyboard's text"
  # Fresh profiles, touch only: the level's sensor on a phone, the export, the hidden links.
  node "$DRIVER/phone-user.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: phone user test passed"
  # A fresh profile: a zoom and a pixel ratio changed while the app runs.
  node "$DRIVER/zoom.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: zoom test passed: the interface follows the pixel ratio, the ruler keeps its scale"
  node "$DRIVER/fonts.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: Japanese, Korean and Chinese texts draw real glyphs; screenshots in build/web-test"
  # Fresh profiles, touch only: English fetches no CJK face, Japanese fetches it once, offline keeps it.
  node "$DRIVER/late-fonts.mjs" "$OUT" "$ROOT/web/serve.py" "$ROOT/build/web-test"
  echo "web: the CJK face is fetched only for the texts that need it, and kept offline"
  node "$DRIVER/a11y.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: screen readers and keyboards reach the controls; the tree in build/web-test/a11y-tree.txt"
  # Fresh profiles: two tabs saving in turn, two saves in one millisecond, a full storage and
  # one cleared under the open tab.
  node "$DRIVER/store.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: store test passed: no confirmed save lost"
  # Fresh profiles at a small upright phone and a phone on its side: the first run's pages fit.
  node "$DRIVER/layout.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: the first run's pages fit 360x640 and 844x390; screenshots in build/web-test"
  # A fresh profile under a dark colour scheme, then light, then more contrast: the look follows.
  node "$DRIVER/theme.mjs" "http://127.0.0.1:$(cat "$port_file")/index.html" "$ROOT/build/web-test"
  echo "web: the look follows the browser's colour scheme and contrast; screenshots in build/web-test"
  # What a first visit, a returning start and an update download (the server's log).
  node "$DRIVER/cache.mjs" "$OUT" "$ROOT/web/serve.py"
  echo "web: a first visit downloads the app once, a returning start only the version probe"
fi

if [ "$serve" = 1 ]; then
  exec python3 "$ROOT/web/serve.py" "$OUT" "${PORT:-8080}"
fi
