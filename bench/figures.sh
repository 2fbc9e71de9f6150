#!/usr/bin/env bash
# Start-up, memory and idle cost of the app, measured in one go on this machine:
#   headless: start to first rendered frame (RULER_STARTUP_PROBE) and resident memory;
#   window under Xvfb: start to first presented frame, resident memory after start, and the
#   CPU used over 10 s of idling with nothing changing on screen.
# Usage: bash bench/figures.sh [path/to/ruler]   (default: the release build)
set -euo pipefail
cd "$(dirname "$0")/.."
bin="${1:-build/release/src/ruler}"
[ -x "$bin" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (apt-get install xvfb xauth)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

headless_ms=$(for i in $(seq 7); do
  RULER_STARTUP_PROBE=1 "$bin" --headless --screen 1080x2400 --dpi 400x402 --data-dir "$work/h" 2>&1 |
    sed -n 's/.*rendered \([0-9.]*\) ms.*/\1/p'; done | median)
headless_rss=$( { RULER_STARTUP_PROBE=1 /usr/bin/time -f "%M" "$bin" --headless --screen 1080x2400 --dpi 400x402 \
  --data-dir "$work/h" 2>&1 >/dev/null; } | tail -n 1)

cat >"$work/window.sh" <<INNER
set -e
for i in \$(seq 7); do
  RULER_STARTUP_PROBE=1 "$bin" --data-dir "$work/w" --dpi 96 2>&1 | sed -n 's/.*rendered \([0-9.]*\) ms.*/\1/p'
done >"$work/window_ms"
"$bin" --data-dir "$work/w" --dpi 96 &
pid=\$!
sleep 2
rss=\$(awk '/VmRSS/ {print \$2}' /proc/\$pid/status)
t0=\$(awk '{print \$14 + \$15}' /proc/\$pid/stat)
sleep 10
t1=\$(awk '{print \$14 + \$15}' /proc/\$pid/stat)
kill \$pid
echo "\$rss \$((t1 - t0))" >"$work/window_idle"
INNER
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/window.sh" >/dev/null 2>&1
window_ms=$(median <"$work/window_ms")
read -r window_rss idle_ticks <"$work/window_idle"
hz=$(getconf CLK_TCK)
idle_pct=$(awk -v t="$idle_ticks" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 10}')

printf '%-44s %12s\n' "figure" "value"
printf '%-44s %9s ms\n' "headless: start to first rendered frame" "$headless_ms"
printf '%-44s %8s KiB\n' "headless: resident memory" "$headless_rss"
printf '%-44s %9s ms\n' "window (Xvfb): start to first frame" "$window_ms"
printf '%-44s %8s KiB\n' "window (Xvfb): resident memory after start" "$window_rss"
printf '%-44s %10s %%\n' "window (Xvfb): idle CPU over 10 s" "$idle_pct"
