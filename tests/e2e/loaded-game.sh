#!/usr/bin/env bash
# The whole demo (the inputs of the whole-game run: a new journey saved at
# the bedroom's stone, then taken up again and played to the ending) played
# by four copies of the game at once, on two cores that two never-sleeping
# loops keep busy as well: a player's machine is often slower and busier
# than ours. Every copy must reach the ending with none of the game's own
# scripts switched off, no frame's scripts over their budget and no call
# over a tenth of its budget: what a script may do is judged by its own
# work, never by the machine's speed or load.
#
#   loaded-game.sh AUTOPLAY DEMO_ROOT SAVE_INPUT END_INPUT WORK
set -euo pipefail
autoplay=$1 root=$2 saveInput=$3 endInput=$4 work=$5
copies=4
rm -rf "$work"
mkdir -p "$work"

# The last two cores this run may use (all of them when they cannot be told).
pin=()
cores=$(nproc)
if [ "$cores" -ge 2 ]; then
  pair="$((cores - 2)),$((cores - 1))"
  if taskset -c "$pair" true 2>/dev/null; then pin=(taskset -c "$pair"); fi
fi

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
for _ in 1 2; do
  "${pin[@]}" bash -c 'while :; do :; done' &
  pids+=($!)
  disown  # killed at the end without a word
done
spinners=("${pids[@]}")

# Each input is played 200 frames past its last line.
framesOf() { echo $(($(grep -E '^[0-9]+ ' "$1" | tail -n 1 | cut -d' ' -f1) + 200)); }
saveFrames=$(framesOf "$saveInput")
endFrames=$(framesOf "$endInput")

players=()
for n in $(seq 1 $copies); do
  dir=$work/copy$n
  cp -r "$root" "$dir"
  mkdir -p "$dir/SaveData"
  (
    cd "$dir"
    "${pin[@]}" "$autoplay" --root . --frames "$saveFrames" --input "$saveInput" >save.log 2>&1
    "${pin[@]}" "$autoplay" --root . --frames "$endFrames" --input "$endInput" >end.log 2>&1
  ) &
  players+=($!)
  pids+=($!)
done
failed=0
for p in "${players[@]}"; do wait "$p" || failed=1; done
for p in "${spinners[@]}"; do kill -KILL "$p" 2>/dev/null || true; done

fail() {
  echo "loaded game: $*"
  exit 1
}
[ "$failed" = 0 ] || fail "a copy of the game failed: $(tail -n 5 "$work"/copy*/*.log)"
for n in $(seq 1 $copies); do
  for log in "$work/copy$n/save.log" "$work/copy$n/end.log"; do
    line=$(grep -m1 -E "以後は呼びません|このフレームの持ち時間を使い切った" "$log" || true)
    [ -z "$line" ] || fail "copy $n: a script was held by its budget: $line"
    peak=$(grep -m1 -oE "largest script call [0-9]+ of [0-9]+ \([^)]*\)" "$log" || true)
    [ -n "$peak" ] || fail "copy $n: no largest script call in $log"
    units=$(echo "$peak" | cut -d' ' -f4)
    budget=$(echo "$peak" | cut -d' ' -f6)
    [ "$units" -lt $((budget / 10)) ] || fail "copy $n: $peak"
    share=$(grep -m1 -oE "largest script share [0-9]+ of [0-9]+ us a frame \([^)]*\), all scripts [0-9]+" "$log" || true)
    [ -n "$share" ] || fail "copy $n: no largest script share in $log"
    one=$(echo "$share" | cut -d' ' -f4)
    line=$(echo "$share" | cut -d' ' -f6)
    all=$(echo "$share" | awk '{print $NF}')
    [ "$one" -lt $((line / 10)) ] && [ "$all" -lt $((line / 10)) ] || fail "copy $n: $share"
    echo "copy $n $(basename "$log" .log): $peak; $share"
  done
  grep -q "music sound/bgm/ending.ogg" "$work/copy$n/end.log" || fail "copy $n did not reach the ending"
done
echo "loaded game: $copies copies reached the ending"
