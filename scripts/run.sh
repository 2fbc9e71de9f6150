#!/usr/bin/env bash
# Builds the app and runs it: a window when a display exists, else the headless tour.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ruler
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/release/src/ruler "$@"
else
  mkdir -p out/tour
  exec ./build/release/src/ruler --tour out/tour "$@"
fi
