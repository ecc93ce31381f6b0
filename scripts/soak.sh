#!/usr/bin/env bash
# The soak: the demo played by random but plausible input (lakesong-autoplay
# --random) on a fresh copy of the demo root, its resident memory sampled
# along the way.
#
#   scripts/soak.sh [BUILD_DIR] [FRAMES] [SEED] [GROWTH_LIMIT]
#
# Defaults: build, 216000 frames (an hour of play at 60 frames a second),
# seed 1, a growth limit of 5 (%; "none" reports the growth without judging
# it, as short runs do, whose warm-up is still loading maps). Reports the frames played, the time taken, where the play spent
# them, and the resident memory at the start, after the warm-up (the first
# tenth of the frames) and at the end, with the growth from the warm-up to
# the end (and, for a trend, over the second half). Fails on a crash, a sanitizer report, a console line that tells
# of a script error, a missing or unreadable file or a refused state
# change, play that spent less than half its frames in the field (stuck
# in a box), and, in a build without sanitizers, a growth at or over the
# limit. The run's console stays in the work folder it names
# ($LAKESONG_SOAK_WORK when set, emptied first; else a new one in $TMPDIR).
set -u

# Read whole before it runs: an hour is long enough for the file to change.
{
build=${1:-build}
frames=${2:-216000}
seed=${3:-1}
limit=${4:-5}
autoplay=$build/app/lakesong-autoplay
root=$build/demo-root
if [[ ! -x $autoplay || ! -d $root/GameData ]]; then
  echo "soak: no $autoplay or $root: build the project first" >&2
  exit 2
fi
if ! [[ $frames =~ ^[0-9]+$ && $frames -ge 100 && $seed =~ ^[0-9]+$ && ($limit == none || $limit =~ ^[0-9]+$) ]]; then
  echo "usage: scripts/soak.sh [BUILD_DIR] [FRAMES >= 100] [SEED] [GROWTH_LIMIT % | none]" >&2
  exit 2
fi
sanitized=0
grep -q '^LAKESONG_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && sanitized=1

if [[ -n ${LAKESONG_SOAK_WORK:-} ]]; then
  work=$LAKESONG_SOAK_WORK
  rm -rf "$work"
  mkdir -p "$work"
else
  work=$(mktemp -d "${TMPDIR:-/tmp}/lakesong-soak.XXXXXX")
fi
cp -r "$root" "$work/root"
mkdir -p "$work/root/SaveData"
every=$((frames / 200))
((every < 50)) && every=50

echo "soak: $frames frames, seed $seed, $autoplay (sanitizers: $sanitized), work $work"
start=$(date +%s.%N)
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  "$autoplay" --root "$work/root" --frames "$frames" --random "$seed" --rss-every "$every" \
  --answer-quit no >"$work/out.txt" 2>"$work/err.txt"
rc=$?
end=$(date +%s.%N)

failed=0
fail() {
  echo "soak: FAIL: $*"
  failed=1
}

played=$(sed -n 's/^autoplay: \([0-9]*\) frames, state .*/\1/p' "$work/out.txt")
awk -v s="$start" -v e="$end" -v f="${played:-0}" \
  'BEGIN { t = e - s; printf "soak: frames %d, time %.1f s (%.0f frames/s)\n", f, t, (t > 0 ? f / t : 0) }'
grep -h '^autoplay: random play' "$work/out.txt" | sed 's/^autoplay: /soak: /'

# Memory: the samples after the warm-up, against the one that ends it.
warmup=$((frames / 10))
half=$((frames / 2))
read -r rss_start rss_warm rss_half rss_end rss_max < <(awk -v w="$warmup" -v h="$half" '
  $1 == "autoplay:" && $2 == "frame" && $4 == "rss" {
    if (first == "") first = $5
    if ($3 + 0 >= w && warm == "") warm = $5
    if ($3 + 0 >= h && mid == "") mid = $5
    if (warm != "" && $5 + 0 > max) max = $5 + 0
    last = $5
  }
  END { print (first == "" ? 0 : first), (warm == "" ? 0 : warm), (mid == "" ? 0 : mid), (last == "" ? 0 : last), max + 0 }' "$work/out.txt")
growth=$(awk -v a="$rss_warm" -v b="$rss_end" 'BEGIN { printf "%.2f", (a > 0 ? (b - a) * 100 / a : 0) }')
late=$(awk -v a="$rss_half" -v b="$rss_end" 'BEGIN { printf "%.2f", (a > 0 ? (b - a) * 100 / a : 0) }')
echo "soak: rss start $rss_start KiB, after warm-up (frame $warmup) $rss_warm KiB, end $rss_end KiB," \
  "highest after warm-up $rss_max KiB, growth $growth % (over the second half $late %)"

if ((rc != 0)); then
  if ((rc > 128)); then fail "the game died by signal $((rc - 128))"; else fail "the game ended with $rc"; fi
fi
[[ $played == "$frames" ]] || fail "played ${played:-no} frames of $frames"
if grep -qE 'ERROR: (Address|Leak|Thread|Memory)Sanitizer|runtime error:|UndefinedBehaviorSanitizer|SUMMARY: ' \
  "$work/err.txt" "$work/out.txt"; then
  fail "a sanitizer report:"
  grep -hE -m 20 'ERROR: |runtime error:|SUMMARY: ' "$work/err.txt" "$work/out.txt"
fi
# The game's own lines: script errors (an event's, a skill's, an AI's, with
# Lua's message), missing or unreadable files, refused state changes.
errors='スクリプトエラー|原因:|の中身が|該当するEvent|存在しません|見つかりません|ありません|読み込め|開けません|失敗|不正|間違|Lua panic|attempt to|\.lua:[0-9]+:'
if grep -v '^autoplay: ' "$work/out.txt" | grep -qE "$errors"; then
  fail "script errors or missing files:"
  grep -v '^autoplay: ' "$work/out.txt" | grep -E "$errors" | sort | uniq -c | sort -rn | head -20
fi
if ((rss_warm <= 0)); then
  fail "no memory sample after the warm-up"
elif ((sanitized == 0)) && [[ $limit != none ]] && awk -v g="$growth" -v l="$limit" 'BEGIN { exit !(g >= l) }'; then
  fail "resident memory grew $growth % after the warm-up (limit $limit %)"
fi
field=$(sed -n 's/^autoplay: random play.* field \([0-9]*\) frames.*/\1/p' "$work/out.txt")
if [[ -n $played && $played -gt 0 ]] && ((${field:-0} * 2 < played)); then
  fail "the play spent only ${field:-0} of $played frames in the field"
fi
if ((failed)); then
  echo "soak: failed; console in $work"
  exit 1
fi
echo "soak: passed"
rm -rf "$work/root"
exit 0
}
