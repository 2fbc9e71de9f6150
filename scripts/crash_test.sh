#!/usr/bin/env bash
# The long crash-durability run: 200 SIGKILLs at random moments while the app saves.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
RULER_CRASH_KILLS="${RULER_CRASH_KILLS:-200}" ./build/release/tests/ruler_e2e_tests --gtest_filter='CrashDurability.*'
