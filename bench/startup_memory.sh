#!/usr/bin/env bash
# The window's start-up under Xvfb, phase by phase, and its memory at the first frame: the
# app's own probe (RULER_STARTUP_PROBE) reports each phase's time and the resident memory it
# added, and the memory at the first frame; RULER_STARTUP_SMAPS copies the memory map there,
# which this script sums per mapped file. Two cases, five runs each (medians): a first run
# (a fresh data directory: the introduction) and a returning one (past the introduction:
# the home page).
# Usage: bash bench/startup_memory.sh [--bin path/to/ruler] [--runs N] [--top N]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/src/ruler
runs=5
top=15
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --top) top="$2"; shift 2 ;;
    *) echo "startup_memory: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x "$bin" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "startup_memory: needs xvfb-run (bash scripts/deps.sh installs it)" >&2; exit 1; }
bin=$(realpath "$bin")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A data directory past the introduction, made headless at the window's size.
{
  echo '{"frames": 30}'
  for i in 1 2 3; do echo '{"call": "OnboardingControlScript.NextButtonPressed"}'; echo '{"wait": 1.5}'; done
  echo '{"wait": 2}'
} >"$work/past.jsonl"
"$bin" --headless --screen 400x720 --dpi 96 --data-dir "$work/returning" --script "$work/past.jsonl" \
  --dump "$work/past.json" >/dev/null

cat >"$work/session.sh" <<INNER
set -e
for case in first returning; do
  for i in \$(seq $runs); do
    dir="$work/returning"
    if [ "\$case" = first ]; then rm -rf "$work/first"; dir="$work/first"; fi
    RULER_STARTUP_PROBE=1 RULER_STARTUP_SMAPS="$work/\$case.\$i.smaps" "$bin" --data-dir "\$dir" --dpi 96 \
      2>"$work/\$case.\$i.err" >/dev/null
  done
done
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh"

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# "name value" pairs of one probe line of one run (names may hold commas: "ads, services").
pairs() { sed -n "s/^ruler: $2: //p" "$1" | grep -oE '[A-Za-z_][A-Za-z_ ,]*[A-Za-z_] -?[0-9.]+'; }
value() { pairs "$1" "$2" | awk -v want="$3" '{v = $NF; sub(/ [^ ]*$/, "")} $0 == want {print v}'; }

for case in first returning; do
  echo "== $case run: median of $runs"
  printf '  %-18s %10s\n' "at first frame" "KiB"
  for name in Rss Pss Pss_Anon Pss_File "heap in use"; do
    printf '  %-18s %10s\n' "$name" "$(for i in $(seq "$runs"); do value "$work/$case.$i.err" "memory at first frame (KiB)" "$name"; done | median)"
  done
  printf '  %-18s %10s %12s\n' "phase" "ms" "KiB added"
  pairs "$work/$case.1.err" "start-up phases (ms)" | sed 's/ [^ ]*$//' | while IFS= read -r phase; do
    ms=$(for i in $(seq "$runs"); do value "$work/$case.$i.err" "start-up phases (ms)" "$phase"; done | median)
    kib=$(for i in $(seq "$runs"); do value "$work/$case.$i.err" "start-up phases (resident KiB added)" "$phase"; done | median)
    printf '  %-18s %10s %12s\n' "$phase" "$ms" "$kib"
  done
  # The run whose Rss is the median, mapping by mapping (summed per file).
  pick=$(for i in $(seq "$runs"); do echo "$(value "$work/$case.$i.err" "memory at first frame (KiB)" Rss) $i"; done |
    sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) {print $2}')
  printf '  %-8s %8s %8s  %s\n' "Rss KiB" "Pss KiB" "dirty" "mapping (top $top by Rss)"
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = (NF >= 6) ? $6 : "[anon]"; for (i = 7; i <= NF; i++) name = name " " $i; next }
       $1 == "Rss:" { rss[name] += $2 } $1 == "Pss:" { pss[name] += $2 } $1 == "Private_Dirty:" { pd[name] += $2 }
       END { for (n in rss) if (rss[n] > 0) printf "  %8d %8d %8d  %s\n", rss[n], pss[n], pd[n], n }' \
    "$work/$case.$pick.smaps" | sort -rn | awk -v n="$top" 'NR <= n'
done
