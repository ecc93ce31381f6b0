#!/usr/bin/env bash
# Characters an event makes in numbers, through the real game: the demo whose
# game-wide event's body, in the field, either
#   charas  makes and erases the companion 20 times a frame for the whole
#           run (generateChara, then eraseChara), 20,000 of each by frame
#           1000: a pair takes about 10 us on a quiet machine, the 20 a
#           quarter of the demo's mean frame (at 50 a frame the pairs' own
#           work came to 2 x the demo's frame on two busy cores, with
#           nothing left behind), or
#   crowd   summons 300 frogs at one spot on the far end of the shore, once,
#           then waits for ever (the heroine stands by the door at the
#           other end, out of their reach), or
#   spread  summons them so over 30 spots of that end.
# Each says every 1000 frames what it did, and the test holds it to that.
# An erased character leaves nothing behind, and the field's step follows
# the crowd's size, not how tightly it stands: over FRAMES frames each run
# ends in the field, the heap in use at the end is back near where it was
# early in the run, the console says each bound a few times at most, and
# the mean frame's processor time (a ratio of the same test's runs: it
# holds on a busy machine) stays within 2 x of
#   - the demo's own run, for charas;
#   - the spread crowd's, for the crowd at one spot. Three hundred frogs,
#     each with its AI and its body's push, cost several times the demo's
#     own frame wherever they stand (the field bench follows that cost):
#     what the crowd at one spot must not add is a cost of its own.
#
#   crowds.sh AUTOPLAY GDTOOL DEMO_SRC DEMO_ROOT TITLE_INPUT WORK [FRAMES]
set -euo pipefail
autoplay=$1 gdtool=$2 demo=$3 demoRoot=$4 input=$5 work=$6 frames=${7:-3000}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game-runs.sh"
rm -rf "$work"
mkdir -p "$work"
game_runs_begin "crowds"

# The body each case appends to the game-wide event (a second body stands
# for the first).
body() {
  case $1 in
    charas) cat <<'EOF'
function result()
  local frame, made, erased = 0, 0, 0
  while true do
    for i = 1, 20 do
      generateChara("ナツメ", 400 + i, 40, 1)
      if getPos("ナツメ") ~= NULL_POS then made = made + 1 end
      eraseChara("ナツメ")
      if getPos("ナツメ") == NULL_POS then erased = erased + 1 end
    end
    frame = frame + 1
    if frame % 1000 == 0 then print("charas: " .. frame .. " frames, made " .. made .. ", erased " .. erased) end
    coroutine.yield()
  end
end
EOF
      ;;
    crowd | spread)
      local x=2400
      [ "$1" = spread ] && x='1700 + i % 30 * 28'
      cat <<EOF
function result()
  for i = 1, 300 do
    summonEnemy(i, "カエル", $x, 200, 1)
  end
  local frame = 0
  while true do
    frame = frame + 1
    if frame % 1000 == 0 then
      local alive = 0
      for i = 1, 300 do alive = alive + checkAlive(i) end
      print("$1: " .. frame .. " frames, " .. alive .. " alive")
    end
    coroutine.yield()
  end
end
EOF
      ;;
  esac
}

make_root() {
  local c=$1 root=$work/$1 src
  src=$(mktemp -d)
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  body "$c" >>"$src/scripts/event/utils/all_time.lua"
  cp -r "$demoRoot" "$root"
  "$gdtool" build "$src" "$root" >/dev/null
  rm -rf "$src"
}

cpuOf() { cat "$work/$1.cpu"; }

# The plays run side by side, so that what else the machine runs weighs on
# each alike (a crowd's memory makes its processor time the more sensitive
# to what shares the caches).
cases="none charas crowd spread"
for c in $cases; do make_root "$c"; done
pids=()
for c in $cases; do
  play_field "$c" &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
[ "$failed" = 0 ] || exit 1

# What each did: every character made was there, and gone once erased; the
# crowd lives to the end.
grep -q '^charas: 1000 frames, made 20000, erased 20000$' "$work/charas.log" ||
  fail "charas: not made and erased as asked: $(grep '^charas: ' "$work/charas.log" | tail -1)"
for c in crowd spread; do
  said=$(grep "^$c: [0-9]* frames" "$work/$c.log" | tail -1)
  [ "${said##*, }" = "300 alive" ] || fail "$c: the crowd did not live: $said"
done

for pair in charas:none crowd:spread; do
  c=${pair%:*} base=${pair#*:}
  echo "$base: $(cpuOf "$base") ms, $c: $(cpuOf "$c") ms of processor time for $frames frames"
  [ "$(cpuOf "$c")" -le $((2 * $(cpuOf "$base"))) ] ||
    fail "the $c run took $(cpuOf "$c") ms, the $base run's $(cpuOf "$base") ms"
done
echo "the demo's run: $(cpuOf none) ms, the crowd's at one spot $(cpuOf crowd) ms, spread $(cpuOf spread) ms"

for c in charas crowd spread; do
  # The event has begun by frame 1000 (the new game starts near 520): from
  # there the heap stays where it is.
  early=$(heapAt "$c" 1000)
  late=$(heapAt "$c" $((frames - 1)))
  [ -n "$early" ] && [ -n "$late" ] || fail "$c: no memory report: $(grep -c 'rss' "$work/$c.log") lines"
  echo "$c: heap in use $early KiB at frame 1000, $late KiB at the end"
  [ "$late" -le $((early + 8192)) ] || fail "$c: the heap grew from $early KiB to $late KiB"

  # Each bound is said once (then counted), with the script's place; what
  # the case says of itself is not the game's.
  extra=$(grep -v "^autoplay: \|^$c: " "$work/$c.log" | grep -vxF -f <(grep -v '^autoplay: ' "$work/none.log") || true)
  [ "$(wc -l <<<"$extra")" -le 12 ] || fail "$c: more lines than a few: $(head -20 <<<"$extra" | cut -c1-200)"
  echo "$c: $(wc -l <<<"$extra") lines of its own; $(head -1 <<<"$extra" | cut -c1-160)"
done
