#!/usr/bin/env bash
# Scripts that never return (tests/e2e/loop-roots.sh makes a game root for
# each kind), played headless from the title into the shore where they run:
# for each case the frames per second once the loop has run into its first
# stop (from frame 530 on, the field being up from about 525, for at most
# SECONDS of wall time), and how long the game takes to end after one
# SIGTERM sent as soon as the loop has begun (while it runs for the first
# time, unless the machine is too busy to send it that soon) and three
# seconds later. The first row, "none", is the demo as it is.
#
#   bench/script-loops.sh [BUILD_DIR] [SECONDS] [CASE...]    (defaults: build, 30, every case)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
seconds=${2:-30}
shift 2 2>/dev/null || shift $#
. "$here/demo-tools.sh"
demo_tools "$build"
. "$here/../tests/e2e/loop-roots.sh"
cases=${*:-none $(loop_cases)}
input=$here/../tests/e2e/title_input.txt
work=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
now() { date +%s%N; }

# Frames per second from frame 600 on: each frame's line stamped as it comes.
fps() {
  local root=$1
  timeout -s KILL "$seconds" "$autoplay" --root "$root" --frames 100000 --input "$input" --rss-every 1 2>/dev/null |
    perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf("%.0f %s", time * 1e9, $_) if /^autoplay: frame \d+ rss/' \
      >"$work/frames" || true
  awk '$4 >= 530 { if (!n++) { f0 = $4; t0 = $1 } f = $4; t = $1 }
       END { if (n < 2) print "-"; else printf "%.1f\n", (f - f0) / ((t - t0) / 1e9) }' "$work/frames"
}

# Milliseconds from one SIGTERM, sent DELAY seconds after the loop began,
# to the end of the game; "-" when the loop never began within a minute.
# Without a loop (case none), DELAY seconds after ten seconds of play.
sigterm() {
  local root=$1 delay=$2 looping=$3
  : >"$work/term.log"
  "$autoplay" --root "$root" --frames 100000 --input "$input" >"$work/term.log" 2>&1 &
  pid=$!
  local start
  start=$(now)
  [ "$looping" = 1 ] || sleep 10
  while [ "$looping" = 1 ] && ! grep -q "^loop-entered" "$work/term.log"; do
    if [ $(( ($(now) - start) / 1000000000 )) -ge 60 ] || ! kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      pid=
      echo "-"
      return
    fi
    sleep 0.01
  done
  sleep "$delay"
  start=$(now)
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.005; done
  local end
  end=$(now)
  wait "$pid" 2>/dev/null || true
  pid=
  echo $(( (end - start) / 1000000 ))
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-8s %12s %16s %14s\n' case "fps after" "SIGTERM first" "SIGTERM 3 s"
for c in $cases; do
  make_loop_root "$c" "$here/../demo" "$build/demo-root" "$gdtool" "$work/$c"
  looping=1
  [ "$c" != none ] || looping=0
  printf '%-8s %12s %14s ms %11s ms\n' "$c" "$(fps "$work/$c")" "$(sigterm "$work/$c" 0 $looping)" \
    "$(sigterm "$work/$c" 3 $looping)"
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
