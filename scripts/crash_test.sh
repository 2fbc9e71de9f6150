#!/usr/bin/env bash
# The long durability runs: 200 SIGKILLs at random moments while the app saves, and two
# instances saving at once on one data directory (2,400 confirmed saves by default).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release
RULER_CRASH_KILLS="${RULER_CRASH_KILLS:-200}" ./build/release/tests/ruler_e2e_tests --gtest_filter='CrashDurabilityE2e.*'
RULER_RACE_ROUNDS="${RULER_RACE_ROUNDS:-12}" RULER_RACE_SAVES="${RULER_RACE_SAVES:-100}" \
  ./build/release/tests/ruler_e2e_tests --gtest_filter='TwoInstancesE2e.*'
