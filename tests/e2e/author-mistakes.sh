#!/usr/bin/env bash
# What a game's author sees of their own mistakes, through the real game:
# each case is the demo with one mistake (a game root a case, built from the
# demo's sources by gdtool), played headless from the title into a new game
# for FRAMES frames. Every case must
# - write a line that names the mistake where the author made it: the
#   script's path in the sources and the line (not the scrambled name the
#   root stores it under), or the character, the picture, the name;
# - write it at most a few times in the whole run (a mistake met every
#   frame is said once, then counted);
# - end its run in the field (a scene whose script failed ends; the game
#   plays on), with few lines of its own beyond those of the demo as it is.
#
#   author-mistakes.sh AUTOPLAY GDTOOL DEMO_SRC DEMO_ROOT TITLE_INPUT WORK
set -euo pipefail
autoplay=$1 gdtool=$2 demo=$3 demoRoot=$4 input=$5 work=$6
frames=1500
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game-runs.sh"
rm -rf "$work"
mkdir -p "$work"
game_runs_begin "author mistakes"

# The game-wide event every map runs, in the field: a new game's heroine
# meets it within the first frames she stands on the shore. $1 is the body.
allTime() {
  cat <<EOF
function cause()
  if getFlag("first_skills") < 1 then
    return 1
  end
  return 0
end

function load()
end

function result()
$1
  setFlag("first_skills", 1)
end
EOF
}

# The case's mistake, made in the sources ($1) or in the built root ($2).
# Each writes the line the case expects in WORK/CASE.expect and, after it,
# the most lines that may hold it (besides the lines that count it).
mistake() {
  local c=$1 src=$2 root=$3 allTime=$2/scripts/event/utils/all_time.lua
  case $c in
    none) echo "" >"$work/$c.expect" ;;
    body-error)
      # Inside a scene: the scene must end, not freeze.
      allTime '  changeGameState(EVENT_MAIN)
  C_wait(30)
  coroutine.yield()
  local n = nil
  n = n + 1' >"$allTime"
      printf '%s\n%s\n' "event/utils/all_time.lua:16: attempt to perform arithmetic on local 'n'" 1 >"$work/$c.expect"
      ;;
    body-typo)
      allTime '  changeGameState(EVENT_MAIN)
  C_mainSpeach("村長", "ようこそ")
  coroutine.yield()' >"$allTime"
      printf '%s\n%s\n' "event/utils/all_time.lua:13: attempt to call global 'C_mainSpeach'" 1 >"$work/$c.expect"
      ;;
    cause-error)
      # Polled every frame: said once, switched off, counted at the end.
      sed -i 's/getFlag("first_skills")/getFlagg("first_skills")/' "$allTime"
      printf '%s\n%s\n' "event/utils/all_time.lua:11: attempt to call global 'getFlagg'" 2 >"$work/$c.expect"
      ;;
    portal-syntax)
      sed -i 's/S.portal(0, 50, 40, "cunya_bedroom", 1)/S.portal(0, 50, 40, "cunya_bedroom", 1, { scriptName = "broken" })/' \
        "$src/tables/MapData/game_start_map.lua"
      printf 'function canEnter()\n  return OPEN +\nend\n' >"$src/scripts/event/portal/broken.lua"
      printf '%s\n%s\n' "event/portal/broken.lua:3: unexpected symbol near 'end'" 1 >"$work/$c.expect"
      ;;
    ai-error)
      local line
      line=$(($(wc -l <"$src/scripts/ai/kaeru.lua") + 1))
      printf 'function kaeruAI(id)\n  local t = nil return t.x\nend\n' >>"$src/scripts/ai/kaeru.lua"
      printf '%s\n%s\n' "ai/kaeru.lua:$((line + 1)): attempt to index local 't'" 1 >"$work/$c.expect"
      ;;
    no-picture-folder)
      sed -i 's|imageDirName = "image/E/kaeru/"|imageDirName = "image/E/kaeruu/"|' "$src/tables/CharaData.lua"
      printf '%s\n%s\n' "キャラ「カエル」の画像ディレクトリ「image/E/kaeruu/」は未登録です。" 1 >"$work/$c.expect"
      ;;
    picture-off-disk)
      rm "$root/image/E/kaeru/jump.png"
      printf '%s\n%s\n' "image/E/kaeru/jump.pngが読み込めませんでした" 1 >"$work/$c.expect"
      ;;
    unknown-item)
      allTime '  gainItem("木の実x", ETC, 1)' >"$allTime"
      printf '%s\n%s\n' "event/utils/all_time.lua:12: 木の実x: no such item, nothing gained" 1 >"$work/$c.expect"
      ;;
    misspelt-music)
      allTime '  playBGM("lakee", 0)' >"$allTime"
      printf '%s\n%s\n' "event/utils/all_time.lua:12: lakeeというBGMは存在しません" 1 >"$work/$c.expect"
      ;;
    save-without-record)
      allTime '  if save() == 1 then print("saved") end' >"$allTime"
      printf '%s\n%s\n' "event/utils/all_time.lua:12: save(): どの記録も選ばれていないので、ゲームは保存されませんでした" 1 \
        >"$work/$c.expect"
      ;;
  esac
}

cases="none body-error body-typo cause-error portal-syntax ai-error no-picture-folder picture-off-disk unknown-item
misspelt-music save-without-record"

for c in $cases; do
  root=$work/$c
  src=$(mktemp -d)
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  cp -r "$demoRoot" "$root"
  mistake "$c" "$src" "$root"
  "$gdtool" build "$src" "$root" >/dev/null || fail "$c: gdtool build failed"
  rm -rf "$src"
  (cd "$root" && "$autoplay" --root . --frames $frames --input "$input" >"$work/$c.log" 2>&1) ||
    fail "$c: lakesong-autoplay failed: $(tail -5 "$work/$c.log")"
  grep -q "^autoplay: $frames frames, state FIELD" "$work/$c.log" ||
    fail "$c: the run did not end in the field: $(grep '^autoplay: [0-9]* frames' "$work/$c.log")"
  grep -v '^autoplay: ' "$work/$c.log" >"$work/$c.lines" || true
done

for c in $cases; do
  [ "$c" = none ] && continue
  expected=$(sed -n 1p "$work/$c.expect")
  most=$(sed -n 2p "$work/$c.expect")
  extra=$(grep -vxF -f "$work/none.lines" "$work/$c.lines" || true)
  # The count lines written now and then, and at the end, quote it too.
  seen=$(grep -v '^同じエラーがここまでに' <<<"$extra" | grep -cF -- "$expected" || true)
  [ "$seen" -ge 1 ] || fail "$c: no line holds \"$expected\"; the run's own lines are: $extra"
  [ "$seen" -le "$most" ] || fail "$c: $seen lines hold \"$expected\" (at most $most): $extra"
  # The mistake's report, the line naming the script, a switch-off and a
  # count: a few lines in all, however long the game runs.
  [ "$(wc -l <<<"$extra")" -le 12 ] || fail "$c: more lines than a few: $extra"
  grep -q '^saved$' <<<"$extra" && fail "$c: a save without a record said it saved"
  echo "$c: $(wc -l <<<"$extra") lines of its own; $(head -1 <<<"$extra")"
done
