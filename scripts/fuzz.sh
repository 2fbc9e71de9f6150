#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 30) from
# the malformed-input folders as seeds, FUZZ_JOBS targets at a time (default 1), each on its
# own core. Fails on any crash, sanitizer report or leak, and names the target.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${RULER_DEPS_CHECKED:-}" ] || bash scripts/deps.sh
seconds="${FUZZ_SECONDS:-30}"
jobs="${FUZZ_JOBS:-1}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs one target on a fresh corpus; its last lines go to $out/NAME.log, its status to $out/NAME.rc.
fuzz_one() {
  local target=$1 name corpus rc=0
  name=$(basename "$target")
  corpus=$(mktemp -d)
  local seeds=()
  [ -d "tests/fuzz_seeds/$name" ] && seeds+=("tests/fuzz_seeds/$name")
  [ "$name" = fuzz_locale ] && seeds+=(tests/locale/malformed)
  "$target" -max_total_time="$seconds" -max_len=8192 -print_final_stats=0 "$corpus" "${seeds[@]}" \
    >"$out/$name.full" 2>&1 || rc=$?
  tail -n 30 "$out/$name.full" >"$out/$name.log"
  echo "$rc" >"$out/$name.rc"
  rm -rf "$corpus"
}

targets=(build/fuzz/fuzz/fuzz_*)
running=0
for target in "${targets[@]}"; do
  echo "== $(basename "$target") for ${seconds} s"
  fuzz_one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  if [ "$(cat "$out/$name.rc")" = 0 ]; then
    echo "$name: $(tail -n 1 "$out/$name.log")"
  else
    echo "$name FAILED (status $(cat "$out/$name.rc")):"
    cat "$out/$name.log"
    failed=1
  fi
done
exit "$failed"
