#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 30) from
# the malformed-input folders as seeds. Fails on any crash, sanitizer report or leak.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
seconds="${FUZZ_SECONDS:-30}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
for target in build/fuzz/fuzz/fuzz_*; do
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds=()
  [ -d "tests/fuzz_seeds/$name" ] && seeds+=("tests/fuzz_seeds/$name")
  [ "$name" = fuzz_locale ] && seeds+=(tests/locale/malformed)
  echo "== $name for ${seconds} s"
  "$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=0 "$corpus" "${seeds[@]}" 2>&1 | tail -n 1
  rm -rf "$corpus"
done
