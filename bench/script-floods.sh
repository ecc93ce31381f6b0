#!/usr/bin/env bash
# Scripts that flood one host function every frame, as far as their budget
# lets them (the memory stone's cause() on the shore, where a new game
# begins, makes CALLS calls each frame): for each case the frames per
# second in the field (from frame 600 on, the field being up from about
# 525, for at most SECONDS of wall time) and the resident memory at frame
# 600 and at the last frame. What the floods make is bounded, so the
# memory stays where the demo's is and the frame rate stays up. The first
# row, "none", is the demo as it is.
#
#   bench/script-floods.sh [BUILD_DIR] [SECONDS] [CALLS] [CASE...]    (defaults: build, 30, 50000, every case)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
seconds=${2:-30}
calls=${3:-50000}
shift 3 2>/dev/null || shift $#
. "$here/demo-tools.sh"
demo_tools "$build"
demo=$here/../demo
input=$here/../tests/e2e/title_input.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The call each case makes; `i` counts the calls of a frame, `n` the frames.
flood_call() {
  case $1 in
    none) echo "" ;;
    swords) echo "gainItem('木の枝', SWORD, 1)" ;;
    heals) echo "recover(1, 0)" ;;
    messages) echo "C_systemMessage(i, 640, 180, 0, 'x', 0, 0, 1)" ;;
    choices) echo "C_select(1, i, 0, 0, 0, 2, {1, 'a', 2, 'b'})" ;;
    notes) echo "C_noteBalloon('x', 1)" ;;
    effects) echo "effect('burst.png', n * $calls + i, 600, 1, 1, 0, 1, 100, 0, ADD)" ;;
    waits) echo "C_wait(600)" ;;
    board) echo "setMapMessage(0, n * $calls + i, 1)" ;;
    flags) echo "setFlag(n * $calls + i, 1)" ;;
    *) return 1 ;;
  esac
}
cases=${*:-none swords heals messages choices notes effects waits board flags}

printf '%-10s %8s %12s %12s\n' case fps "rss@600 KiB" "rss@end KiB"
for c in $cases; do
  call=$(flood_call "$c") || { echo "no case $c" >&2; exit 2; }
  src=$work/src-$c
  root=$work/root-$c
  mkdir -p "$src"
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  if [ -n "$call" ]; then
    printf '\nlocal n = 0\nfunction cause()\n  n = n + 1\n  for i = 1, %s do %s end\n  return 0\nend\n' \
      "$calls" "$call" >>"$src/scripts/event/kiroku_select.lua"
  fi
  cp -r "$build/demo-root" "$root"
  "$gdtool" build "$src" "$root" >/dev/null
  mkdir -p "$root/SaveData"
  timeout -s KILL "$seconds" "$autoplay" --root "$root" --frames 100000 --input "$input" --rss-every 1 2>/dev/null |
    perl -MTime::HiRes=time -ne 'BEGIN { $| = 1 } printf("%.0f %s", time * 1e9, $_) if /^autoplay: frame \d+ rss/' \
      >"$work/frames" || true
  awk -v name="$c" '$4 >= 600 { if (!n++) { f0 = $4; t0 = $1; r0 = $6 } f = $4; t = $1; r = $6 }
       END { if (n < 2) printf "%-10s %8s %12s %12s\n", name, "-", "-", "-";
             else printf "%-10s %8.1f %12s %12s\n", name, (f - f0) / ((t - t0) / 1e9), r0, r }' "$work/frames"
  rm -rf "$src" "$root"
done
