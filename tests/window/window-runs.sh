#!/usr/bin/env bash
# Window runs as a player has them: a virtual X server with a window manager, driven by xdotool.
#   window-runs.sh RUNNER pace SCENE   game time keeps to wall time (within 10 %) over 10 s
#   window-runs.sh RUNNER minimise     5 s minimised: no game time, no frames, under 5 % of a core;
#                                      restoring resumes
#   window-runs.sh RUNNER close        the window fits the screen; destroyed from outside, the run
#                                      saves and exits 0
#   window-runs.sh RUNNER lost         the X server goes away: the run saves and exits 0
#   window-runs.sh RUNNER shrink       level 1 with a finger from xdotool: press when the first
#                                      obstacle is reached, slide down, release; the runner gets past it
# Exits 77 (skipped) when a tool is missing.
set -euo pipefail
runner=$1
what=$2
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool here"; exit 77; }
done

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; echo "--- runner output:"; cat "$work/out" "$work/err" 2>/dev/null || true; exit 1; }

# A laptop-sized screen on a free display number.
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
pids+=("$xvfb_pid")
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "the X server did not start"
export DISPLAY=":$(head -n1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# The window manager is up once it names the current desktop.
for _ in $(seq 100); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done

# Window runs: SDL unloads the GL driver when the window closes, so leaks are checked by the
# offscreen runs of the same code.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
start() {
  "$runner" --data-dir "$work/data" --screenshot-dir "$work/shots" --screenshot-every "${every:-0.5}" "$@" \
    >"$work/out" 2>"$work/err" &
  runner_pid=$!
  pids+=("$runner_pid")
  window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$runner_pid" | head -n1) ||
    fail "no window appeared"
}
# Game time of the newest screenshot (its name says it), 0 before the first.
newest_shot() {
  local f
  f=$(ls "$work/shots" 2>/dev/null | grep '\.png$' | sort | tail -n1)
  [ -n "$f" ] || { echo 0; return; }
  echo "$f" | sed -E 's/.*-([0-9.]+)s\.png/\1/'
}
# CPU seconds the runner has used (user + system).
cpu_seconds() {
  awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$runner_pid/stat"
}
finish() {
  local status=0
  wait "$runner_pid" || status=$?
  [ "$status" -eq 0 ] || fail "exit status $status, not 0"
  grep -q "data was saved" "$work/out" || fail "the data was not saved"
  [ -f "$work/data/stored_settings.json" ] || fail "no stored settings on disk"
}

case "$what" in
  pace)
    scene=$3
    start --scene "$scene" --max-seconds 10
    finish
    # Screenshot files carry the game time in their names and the wall time in their dates: from
    # the shot at 1 s (start-up past) to the last, both clocks must agree within 10 %.
    read -r rate span < <(for f in "$work"/shots/shot-*.png; do
        t=$(basename "$f" | sed -E 's/.*-([0-9.]+)s\.png/\1/')
        echo "$t $(stat -c %.3Y "$f")"
      done | sort -n | awk '$1 >= 1 { if (!n++) { t0 = $1; w0 = $2 } t1 = $1; w1 = $2 }
        END { if (w1 > w0) printf "%.3f %.2f\n", (t1 - t0) / (w1 - w0), t1 - t0; else print "0 0" }')
    echo "$scene: game time ran at $rate x wall time over $span s ($(grep -o '[0-9]* frames' "$work/out"))"
    awk -v r="$rate" -v s="$span" 'BEGIN { exit !(s >= 8 && r >= 0.9 && r <= 1.1) }' ||
      fail "game time ran at $rate x wall time over $span s"
    ;;
  minimise)
    start --scene UIDemo
    for _ in $(seq 100); do awk -v t="$(newest_shot)" 'BEGIN { exit !(t >= 1.5) }' && break; sleep 0.1; done
    xdotool windowminimize --sync "$window"
    sleep 0.5  # the last frame before the pause may still write its shot
    before=$(newest_shot)
    cpu0=$(cpu_seconds)
    sleep 5
    cpu1=$(cpu_seconds)
    after=$(newest_shot)
    used=$(awk -v a="$cpu0" -v b="$cpu1" 'BEGIN { printf "%.3f", b - a }')
    echo "minimised 5 s: game time $before -> $after, $used s of CPU"
    [ "$before" = "$after" ] || fail "game time went on while minimised ($before -> $after)"
    awk -v u="$used" 'BEGIN { exit !(u < 0.25) }' || fail "$used s of CPU in 5 s minimised (5 % is 0.25)"
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowmap --sync "$window"
    for _ in $(seq 100); do awk -v a="$after" -v t="$(newest_shot)" 'BEGIN { exit !(t >= a + 1) }' && break; sleep 0.1; done
    resumed=$(newest_shot)
    echo "restored: game time $resumed"
    awk -v a="$after" -v t="$resumed" 'BEGIN { exit !(t >= a + 1) }' || fail "the game did not resume"
    xdotool windowclose "$window"
    finish
    ;;
  close)
    start --scene RenderDemo
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "default window: ${WIDTH}x${HEIGHT} on a 1366x768 screen"
    [ "$HEIGHT" -lt 768 ] || fail "the window is ${HEIGHT} tall on a 768 screen"
    awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN { d = w * 16 - h * 9; exit !(d > -16 && d < 16) }' ||
      fail "the window ${WIDTH}x${HEIGHT} is not 9:16"
    for _ in $(seq 100); do [ -n "$(ls "$work/shots" 2>/dev/null)" ] && break; sleep 0.1; done
    xdotool windowclose "$window"
    finish
    ;;
  lost)
    start --scene UIDemo
    for _ in $(seq 100); do [ -n "$(ls "$work/shots" 2>/dev/null)" ] && break; sleep 0.1; done
    kill "$xvfb_pid"
    finish
    grep -q "connection to the display was lost" "$work/err" || fail "the loss was not reported"
    ;;
  shrink)
    # The bot, told to lose, only taps PLAY and the end screen and reports the run; the finger
    # between is xdotool's on the real window. The finger keeps to wall time, so frames must stay
    # cheap for game time to keep to it too on a loaded machine: a small window at the lowest
    # quality, and only the bot's moments shot.
    every=1000 start --autoplay=lose --quality Low --width 270 --height 480
    for _ in $(seq 600); do compgen -G "$work/shots/*-start-*.png" >/dev/null && break; sleep 0.02; done
    compgen -G "$work/shots/*-start-*.png" >/dev/null || fail "the start screen never showed"
    t0=$(date +%s.%N)
    since() { awk -v a="$t0" -v b="$(date +%s.%N)" 'BEGIN { printf "%.2f", b - a }'; }
    until_since() { while awk -v s="$(since)" -v u="$1" 'BEGIN { exit !(s < u) }'; do sleep 0.01; done; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    x=$((X + WIDTH / 2))
    # PLAY is tapped 10 frames after the start shot; the runner accelerates to 7 m/s and is in the
    # first gate's range zone (z = 24, the gate at 30) from 4.0 to 4.6 s after the shot.
    until_since 4.25
    xdotool mousemove --sync "$x" $((Y + HEIGHT * 15 / 100)) mousedown 1
    held=$(since)
    # Slow motion ramps in over 0.3 s; then down the screen in big strokes.
    until_since 4.6
    for step in 35 55 75 90; do
      xdotool mousemove --sync "$x" $((Y + HEIGHT * step / 100))
      sleep 0.05
    done
    # The three pivots shrink one after another (0.15 s each) before the collider goes.
    until_since 5.6
    xdotool mouseup 1
    finish
    line=$(grep -m1 '^run 1:' "$work/out") || fail "no run line"
    echo "$line (pressed $held s after the start screen)"
    # Stopped by the first gate the run ends at about 7.7 s; past it, at the second obstacle (11.3 s)
    # or at the finish.
    secs=$(echo "$line" | sed -E 's/.* after ([0-9.]+) s.*/\1/')
    echo "$line" | grep -q level_complete || awk -v s="$secs" 'BEGIN { exit !(s > 9.5) }' ||
      fail "the runner did not get past the first obstacle ($line)"
    ;;
  *)
    echo "unknown case $what"
    exit 2
    ;;
esac
echo "passed"
