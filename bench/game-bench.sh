#!/usr/bin/env bash
# The whole game as a player gets it: tessel-runner with the autoplay bot, timed from outside.
#   bench/game-bench.sh [RUNNER]     (default build/default/bin/tessel-runner)
# Prints one line per figure:
#   headless  runs=20 frames=<n> wall=<s> fps=<n/wall>    no rendering: physics, animation, UI, bot
#   startup   <mode> first_frame_upper_ms=<ms>            process start to exit after one frame
#   startup   headless-first-start first_frame_upper_ms=<ms>  the same with an empty shader cache
#   render    quality=<L> frames=<n> wall=<s> fps=<n/wall> peak_rss_mb=<MB>   offscreen 540x960
# The wall times are the runner's own (start-up included); start-up is the best of 5 runs of one
# frame, start to exit, so it bounds the time to the first frame from above (the exit saves too).
set -euo pipefail
runner=${1:-build/default/bin/tessel-runner}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "... in <frames> frames, <wall> s of wall time." from the runner's summary line.
summary() { sed -nE 's/.* in ([0-9]+) frames, ([0-9.]+) s of wall time.*/\1 \2/p' "$1"; }
fps() { awk -v f="$1" -v w="$2" 'BEGIN { printf "%.0f", (w > 0 ? f / w : 0) }'; }

rm -rf "$work/d"
"$runner" --no-render --autoplay=win --runs 20 --data-dir "$work/d" >"$work/out" 2>"$work/err"
read -r frames wall < <(summary "$work/out")
echo "headless  runs=20 frames=$frames wall=$wall fps=$(fps "$frames" "$wall")"

# The rendered starts use Mesa's shader cache as earlier runs left it; a first start on a machine
# (or after a driver update) has an empty one, given here as a fresh folder each time.
for mode in no-render headless headless-first-start; do
  best=
  for _ in 1 2 3 4 5; do
    rm -rf "$work/d" "$work/shaders"
    mkdir -p "$work/shaders"
    cache=()
    [ "$mode" = headless-first-start ] && cache=(env MESA_SHADER_CACHE_DIR="$work/shaders")
    t0=$(date +%s%N)
    "${cache[@]}" "$runner" --"${mode%-first-start}" --max-seconds 0.017 --data-dir "$work/d" >/dev/null 2>&1
    ms=$((($(date +%s%N) - t0) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "startup   $mode first_frame_upper_ms=$best"
done

for quality in Low Medium High; do
  rm -rf "$work/d"
  /usr/bin/time -f "%M" -o "$work/rss" "$runner" --headless --quality "$quality" --autoplay=win \
    --data-dir "$work/d" >"$work/out" 2>"$work/err"
  read -r frames wall < <(summary "$work/out")
  rss=$(awk '{ printf "%.0f", $1 / 1024 }' "$work/rss")
  echo "render    quality=$quality frames=$frames wall=$wall fps=$(fps "$frames" "$wall") peak_rss_mb=$rss"
done
