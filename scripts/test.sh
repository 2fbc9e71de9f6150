#!/usr/bin/env bash
# Builds everything and runs the whole test suite. PRESET=asan or PRESET=tsan picks a sanitizer build;
# RULER_TEST_JOBS sets how many tests run at once (default: the preset's).
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${RULER_DEPS_CHECKED:-}" ] || bash scripts/deps.sh
preset="${PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset" ${RULER_TEST_JOBS:+-j "$RULER_TEST_JOBS"}
