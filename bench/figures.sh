#!/usr/bin/env bash
# Start-up, memory and idle cost of the app, measured in one go on this machine:
#   headless: start to first rendered frame (RULER_STARTUP_PROBE) and resident memory;
#   window under Xvfb: start to first frame (the app's own probe), start until its window is
#   mapped, resident memory after start, and the CPU used over 10 s of idling, on the plain
#   ruler and with the saved-results page open over 2,000 saved results; the same for the
#   on-screen ruler (`--overlay`), whose strip reads the pointer 30 times a second while idle.
# Other window programs can be measured the same way in the same run, for a table of
# ratios against this app: pass --compare NAME=COMMAND (the command must be installed
# already; this script installs nothing but its own measuring tools).
# Usage: bash bench/figures.sh [--bin path/to/ruler] [--compare NAME=COMMAND]...
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/src/ruler
names=()
commands=()
while [ $# -gt 0 ]; do
  case "$1" in
    --bin) bin="$2"; shift 2 ;;
    --compare)
      [[ "$2" == *=* ]] || { echo "figures: --compare takes NAME=COMMAND" >&2; exit 2; }
      names+=("${2%%=*}"); commands+=("${2#*=}"); shift 2 ;;
    *) echo "figures: unknown argument '$1'" >&2; exit 2 ;;
  esac
done
[ -x "$bin" ] || { echo "build first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
for tool in xvfb-run xdotool jq; do
  command -v "$tool" >/dev/null || { echo "figures: needs $tool (bash scripts/deps.sh installs it)" >&2; exit 1; }
done
bin=$(realpath "$bin")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

headless_ms=$(for i in $(seq 7); do
  RULER_STARTUP_PROBE=1 "$bin" --headless --screen 1080x2400 --dpi 400x402 --data-dir "$work/h" 2>&1 |
    sed -n 's/.*rendered \([0-9.]*\) ms.*/\1/p'; done | median)
headless_rss=$( { RULER_STARTUP_PROBE=1 /usr/bin/time -f "%M" "$bin" --headless --screen 1080x2400 --dpi 400x402 \
  --data-dir "$work/h" 2>&1 >/dev/null; } | tail -n 1)

# One program in the virtual display: median time until its window is mapped (polled, so
# good to a few tens of milliseconds), then resident memory (KiB) 2 s after start and CPU
# ticks over the next 10 s. Writes "map_ms rss_kib ticks" to $2.
cat >"$work/measure.sh" <<'INNER'
set -u
cmd="$1"; out="$2"
# A window counts when it carries the program's pid or, for programs that do not set it,
# when the display shows more windows than before the start.
visible() { xdotool search --onlyvisible --name '' 2>/dev/null | wc -l; }
mapped() { xdotool search --onlyvisible --pid "$1" >/dev/null 2>&1 || [ "$(visible)" -gt "$2" ]; }
for i in 1 2 3 4 5; do
  before=$(visible)
  t0=$(date +%s%N)
  sh -c "exec $cmd" >/dev/null 2>&1 &
  pid=$!
  n=0
  until mapped "$pid" "$before"; do
    sleep 0.002; n=$((n + 1))
    [ "$n" -gt 3000 ] && { echo "no window from: $cmd" >&2; kill "$pid"; exit 1; }
  done
  echo $(( ($(date +%s%N) - t0) / 1000000 ))
  kill "$pid"; wait "$pid" 2>/dev/null
done | sort -n | sed -n 3p >"$out.map"
sh -c "exec $cmd" >/dev/null 2>&1 &
pid=$!
sleep 2
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
t0=$(awk '{print $14 + $15}' "/proc/$pid/stat")
sleep 10
t1=$(awk '{print $14 + $15}' "/proc/$pid/stat")
kill "$pid"; wait "$pid" 2>/dev/null
echo "$(cat "$out.map") $rss $((t1 - t0))" >"$out"
INNER

# The window idling with the saved-results page open: a data directory past its first run
# holding 2,000 results (made headless at the window's size and scale, which also tells
# where the page's control is), no ad fill so nothing covers the control, and a click on it.
{
  echo '{"frames": 30}'
  for i in 1 2 3; do echo '{"call": "OnboardingControlScript.NextButtonPressed"}'; echo '{"wait": 1.5}'; done
  for i in $(seq 2000); do
    echo "{\"call\": \"SaveControllerScript.SaveRulerResult\", \"args\": [\"Result $i\", \"12.50\", true]}"
  done
  echo '{"wait": 2}'
} >"$work/page.jsonl"
echo '{"fill": false}' >"$work/nofill.json"
"$bin" --headless --screen 432x960 --dpi 96 --ui-scale 0.6 --data-dir "$work/p" --ads "$work/nofill.json" \
  --script "$work/page.jsonl" --dump "$work/page.json" >/dev/null
read -r page_x page_y < <(jq -r '.nodes[] | select(.path | endswith("/buttonSavedResults")) | .rect |
  "\((.[0] + .[2] / 2) | floor) \((960 - .[1] - .[3] / 2) | floor)"' "$work/page.json")
: "${page_y:?no buttonSavedResults in the headless dump}"
cat >"$work/measure_page.sh" <<INNER
set -u
'$bin' --data-dir '$work/p' --dpi 96 --ui-scale 0.6 --screen 432x960 --ads '$work/nofill.json' >/dev/null 2>&1 &
pid=\$!
sleep 10
wid=\$(xdotool search --onlyvisible --pid "\$pid" | head -n 1)
xdotool mousemove --window "\$wid" $page_x $page_y click 1
sleep 2
t0=\$(awk '{print \$14 + \$15}' "/proc/\$pid/stat")
sleep 10
t1=\$(awk '{print \$14 + \$15}' "/proc/\$pid/stat")
kill "\$pid"; wait "\$pid" 2>/dev/null
echo \$((t1 - t0)) >"$work/page_ticks"
INNER

cat >"$work/session.sh" <<INNER
set -e
for i in \$(seq 7); do
  RULER_STARTUP_PROBE=1 "$bin" --data-dir "$work/w" --dpi 96 2>&1 | sed -n 's/.*rendered \([0-9.]*\) ms.*/\1/p'
done >"$work/window_ms"
bash "$work/measure.sh" "'$bin' --data-dir '$work/w' --dpi 96" "$work/ours"
for i in \$(seq 7); do
  RULER_STARTUP_PROBE=1 "$bin" --overlay --data-dir "$work/o" --dpi 96 2>&1 | sed -n 's/.*rendered \([0-9.]*\) ms.*/\1/p'
done >"$work/overlay_ms"
bash "$work/measure.sh" "'$bin' --overlay --data-dir '$work/o' --dpi 96" "$work/overlay"
bash "$work/measure_page.sh"
INNER
for i in "${!commands[@]}"; do
  printf 'bash "%s" %q "%s"\n' "$work/measure.sh" "${commands[$i]}" "$work/other$i" >>"$work/session.sh"
done
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/session.sh" >/dev/null 2>"$work/session.err" || {
  cat "$work/session.err" >&2; exit 1; }
window_ms=$(median <"$work/window_ms")
hz=$(getconf CLK_TCK)
pct() { awk -v t="$1" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / 10}'; }
read -r map_ms rss ticks <"$work/ours"
overlay_ms=$(median <"$work/overlay_ms")
read -r o_map_ms o_rss o_ticks <"$work/overlay"

printf '%-44s %12s\n' "figure (this app)" "value"
printf '%-44s %9s ms\n' "headless: start to first rendered frame" "$headless_ms"
printf '%-44s %8s KiB\n' "headless: resident memory" "$headless_rss"
printf '%-44s %9s ms\n' "window (Xvfb): start to first frame" "$window_ms"
printf '%-44s %9s ms\n' "window (Xvfb): start to window mapped" "$map_ms"
printf '%-44s %8s KiB\n' "window (Xvfb): resident memory after start" "$rss"
printf '%-44s %10s %%\n' "window (Xvfb): idle CPU over 10 s" "$(pct "$ticks")"
printf '%-44s %10s %%\n' "window (Xvfb): idle CPU, results page open" "$(pct "$(cat "$work/page_ticks")")"
printf '%-44s %9s ms\n' "on-screen ruler (Xvfb): start to first frame" "$overlay_ms"
printf '%-44s %9s ms\n' "on-screen ruler (Xvfb): start to mapped" "$o_map_ms"
printf '%-44s %8s KiB\n' "on-screen ruler (Xvfb): resident memory" "$o_rss"
printf '%-44s %10s %%\n' "on-screen ruler (Xvfb): idle CPU over 10 s" "$(pct "$o_ticks")"

for i in "${!commands[@]}"; do
  read -r o_map o_rss o_ticks <"$work/other$i"
  ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "-"}'; }
  echo
  printf '%-34s %12s %12s %8s\n' "window (Xvfb)" "this app" "${names[$i]}" "ratio"
  printf '%-34s %9s ms %9s ms %8s\n' "start to window mapped" "$map_ms" "$o_map" "$(ratio "$o_map" "$map_ms")"
  printf '%-34s %8s KiB %8s KiB %8s\n' "resident memory after start" "$rss" "$o_rss" "$(ratio "$o_rss" "$rss")"
  printf '%-34s %10s %% %10s %% %8s\n' "idle CPU over 10 s" "$(pct "$ticks")" "$(pct "$o_ticks")" \
    "$(ratio "$o_ticks" "$ticks")"
done
