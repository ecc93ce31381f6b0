#!/usr/bin/env bash
# Texts an event queues and leaves queued, through the real game: the demo
# whose game-wide event's body, in the field, queues for 100 frames 60 screen
# texts a frame of the longest text (8 KiB), without waiting for them, then
# puts them away and waits for ever.
# What an event may queue is bounded in number and bytes, so what it queued
# does not weigh on the frames after it (the frames it runs may spend its
# whole budget; those after come back to the demo's cost, where the
# 60,000 texts of one call used to keep each frame at a tenth of a second,
# and texts the event left shown cost what showing them costs): over FRAMES
# frames the run
# ends in the field, the mean frame's processor time stays within 2 x of
# the demo's own run in the same test (a ratio: it holds on a busy
# machine), the heap in use at the end is back near where it was early in
# the run, and the console says each bound a few times at most.
#
#   queued-texts.sh AUTOPLAY GDTOOL DEMO_SRC DEMO_ROOT TITLE_INPUT WORK [FRAMES]
set -euo pipefail
autoplay=$1 gdtool=$2 demo=$3 demoRoot=$4 input=$5 work=$6 frames=${7:-3000}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game-runs.sh"
rm -rf "$work"
mkdir -p "$work"
game_runs_begin "queued texts"

make_root() {
  local c=$1 root=$work/$1 src
  src=$(mktemp -d)
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  if [ "$c" = queued ]; then
    # A second body appended to the game-wide event stands for the first.
    cat >>"$src/scripts/event/utils/all_time.lua" <<'EOF'
function result()
  local long = string.rep("\130\160", 4096)
  local n = 0
  for frame = 1, 100 do
    for i = 1, 60 do
      n = n + 1
      C_text(n % 500, "CAPTION", 540, 600, 2000, 1, long, 1)
    end
    coroutine.yield()
  end
  -- What it showed is put away as a scene does at its end.
  for i = 0, 499 do deleteText(i) end
  while true do coroutine.yield() end
end
EOF
  fi
  cp -r "$demoRoot" "$root"
  "$gdtool" build "$src" "$root" >/dev/null
  rm -rf "$src"
}


for c in none queued; do
  make_root "$c"
  play_field "$c"
done
noneCpu=$(cat "$work/none.cpu")
queuedCpu=$(cat "$work/queued.cpu")
echo "none: $noneCpu ms, queued: $queuedCpu ms of processor time for $frames frames"
[ "$queuedCpu" -le $((2 * noneCpu)) ] || fail "the queued texts' run took $queuedCpu ms, the demo's $noneCpu ms"

# Once the event queues at its bounds (by frame 1000), the heap stays where
# it is: what was queued goes as new commands come.
early=$(heapAt queued 1000)
late=$(heapAt queued $((frames - 1)))
[ -n "$early" ] && [ -n "$late" ] || fail "no memory report: $(grep -c 'rss' "$work/queued.log") lines"
echo "queued: heap in use $early KiB at frame 1000, $late KiB at the end"
[ "$late" -le $((early + 8192)) ] || fail "the heap grew from $early KiB to $late KiB"

# Each bound is said once (then counted), with the script's place.
extra=$(grep -v '^autoplay: ' "$work/queued.log" | grep -vxF -f <(grep -v '^autoplay: ' "$work/none.log") || true)
[ "$(wc -l <<<"$extra")" -le 12 ] || fail "more lines than a few: $(head -20 <<<"$extra" | cut -c1-200)"
echo "queued: $(wc -l <<<"$extra") lines of its own; $(head -1 <<<"$extra" | cut -c1-160)"
