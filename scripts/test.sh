#!/usr/bin/env bash
# Builds everything and runs the whole test suite. PRESET=asan or PRESET=tsan picks a sanitizer build.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
preset="${PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
