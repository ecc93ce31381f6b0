#!/usr/bin/env bash
# What a game's author sees of their own mistakes, through the real game:
# each case is the demo with one mistake (a game root a case, built from the
# demo's sources by gdtool), played headless from the title into a new game
# for 1,500 frames. A mistake in the data that gdtool build can see (a name
# that finds nothing) must be refused by the build, in one line with the
# source's file and line; the root is then played as one built without the
# check would be (its tables are written before the check, so only the
# build's mark is taken away). Every case must
# - write a line that names the mistake where the author made it: the
#   script's path in the sources and the line (not the scrambled name the
#   root stores it under), or the character, the picture, the name;
# - write it at most a few times in the whole run (a mistake met every
#   frame is said once, then counted);
# - end its run in the field (a scene whose script failed ends; the game
#   plays on), with few lines of its own beyond those of the demo as it is.
#
# A build that fails leaves a root the game refuses, in one line that names
# the failed build.
#
#   author-mistakes.sh AUTOPLAY GDTOOL DEMO_SRC DEMO_ROOT TITLE_INPUT WORK
set -euo pipefail
autoplay=$1 gdtool=$2 demo=$3 demoRoot=$4 titleInput=$5 work=$6
frames=1500
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game-runs.sh"
rm -rf "$work"
mkdir -p "$work"
game_runs_begin "author mistakes"

# The game-wide event every map runs, in the field: a new game's heroine
# meets it within the first frames she stands on the shore. Its body is
# replaced by $2 (a second definition appended to the file $1, so that it
# is the one that stands); line N of $2 is line bodyLine + N - 1 of the file.
replaceBody() {
  bodyLine=$(($(wc -l <"$1") + 2))
  printf 'function result()\n%s\nend\n' "$2" >>"$1"
}

# The same for the event's cause(), polled every frame in the field: line N
# of $2 is line causeLine + N - 1 of the file.
replaceCause() {
  causeLine=$(($(wc -l <"$1") + 2))
  printf 'function cause()\n%s\nend\n' "$2" >>"$1"
}

# The case's mistake, made in the sources ($2) or in the built root ($3).
# Each writes the line the case expects in WORK/CASE.expect and, after it,
# the most lines that may hold it (besides the lines that count it). A data
# mistake sets `refused` to the line gdtool build must refuse it with (its
# place below the sources); a case may play its own `input`, set
# `notPlayed` to the one line that refuses the root, or `buildOnly` when
# the build's line is all it asks.
mistake() {
  local c=$1 src=$2 root=$3 allTime=$2/scripts/event/utils/all_time.lua
  local shore=$2/tables/MapData/game_start_map.lua
  expect() { printf '%s\n%s\n' "$1" "$2" >"$work/$c.expect"; }
  lineOf() { grep -n -- "$1" "$2" | head -1 | cut -d: -f1; }
  case $c in
    none) expect "" 0 ;;
    body-error)
      # Inside a scene: the scene must end, not freeze.
      replaceBody "$allTime" '  changeGameState(EVENT_MAIN)
  C_wait(30)
  coroutine.yield()
  local n = nil
  n = n + 1'
      expect "event/utils/all_time.lua:$((bodyLine + 4)): attempt to perform arithmetic on local 'n'" 1
      ;;
    body-typo)
      replaceBody "$allTime" '  changeGameState(EVENT_MAIN)
  C_mainSpeach("村長", "ようこそ")
  coroutine.yield()'
      expect "event/utils/all_time.lua:$((bodyLine + 1)): attempt to call global 'C_mainSpeach'" 1
      ;;
    body-error-balloons)
      # A scene that fails with a talk balloon and a message open: they
      # close with it, and the field plays on.
      replaceBody "$allTime" '  changeGameState(EVENT_MAIN)
  C_subSpeech("村長", "ようこそ")
  C_systemMessage(1, 640, 200, 0, "おしらせ", 0, 1)
  coroutine.yield()
  C_wait(30)
  coroutine.yield()
  error("boom")'
      expect "event/utils/all_time.lua:$((bodyLine + 6)): boom" 1
      ;;
    cause-error)
      # Polled every frame: said once, polled on, counted at the end.
      local line
      line=$(grep -n 'getFlag("first_skills") < 1' "$allTime" | cut -d: -f1)
      sed -i 's/getFlag("first_skills") < 1/getFlagg("first_skills") < 1/' "$allTime"
      expect "event/utils/all_time.lua:$line: attempt to call global 'getFlagg'" 2
      ;;
    portal-syntax)
      sed -i 's/S.portal(0, 50, 40, "cunya_bedroom", 1)/S.portal(0, 50, 40, "cunya_bedroom", 1, { scriptName = "broken" })/' \
        "$src/tables/MapData/game_start_map.lua"
      # gdtool refuses a script that does not compile, so the broken one is
      # written over the built one, as a game shipped without the check
      # would hold it.
      printf 'function canEnter()\n  return OPEN\nend\n' >"$src/scripts/event/portal/broken.lua"
      afterBuild() {
        printf 'function canEnter()\n  return OPEN +\nend\n' >"$root/GameData/$("$gdtool" name event/portal/broken.lua)"
      }
      expect "event/portal/broken.lua:3: unexpected symbol near 'end'" 1
      ;;
    ai-error)
      local line
      line=$(($(wc -l <"$src/scripts/ai/kaeru.lua") + 2))
      printf 'function kaeruAI(id)\n  local t = nil return t.x\nend\n' >>"$src/scripts/ai/kaeru.lua"
      expect "ai/kaeru.lua:$line: attempt to index local 't'" 1
      ;;
    no-picture-folder)
      sed -i 's|imageDirName = "image/E/kaeru/"|imageDirName = "image/E/kaeruu/"|' "$src/tables/CharaData.lua"
      refused="tables/CharaData.lua:$(lineOf 'image/E/kaeruu/' "$src/tables/CharaData.lua"): [\"カエル\"].imageDirName: no picture is listed in ImageData under the folder \"image/E/kaeruu/\""
      expect "キャラ「カエル」の画像ディレクトリ「image/E/kaeruu/」は未登録です。" 1
      ;;
    picture-off-disk)
      rm "$root/image/E/kaeru/jump.png"
      expect "image/E/kaeru/jump.pngが読み込めませんでした" 1
      ;;
    unknown-item)
      replaceBody "$allTime" '  gainItem("木の実x", ETC, 1)'
      expect "event/utils/all_time.lua:$bodyLine: 木の実x: no such item, nothing gained" 1
      ;;
    misspelt-music)
      replaceBody "$allTime" '  playBGM("lakee", 0)'
      expect "event/utils/all_time.lua:$bodyLine: lakeeというBGMは存在しません" 1
      ;;
    save-without-record)
      replaceBody "$allTime" '  if save() == 1 then print("saved") end'
      expect "event/utils/all_time.lua:$bodyLine: save(): どの記録も選ばれていないので、ゲームは保存されませんでした" 1
      ;;
    # A box the tables cannot fill stays shut, said with its map and name.
    box-unknown-item)
      sed -i 's/itemNames = { "小石" }/itemNames = { "光るいし" }/' "$shore"
      refused="tables/MapData/game_start_map.lua:$(lineOf '光るいし' "$shore"): l_TreasureBoxData[1].itemNames[1]: no item is named \"光るいし\" (a box gives a SwordData, StarData, AcceData, EtcData or ImportantData item)"
      expect "マップ「game_start_map」の宝箱「shore_chest」の中身「光るいし」というアイテムは存在しないので開きません" 1
      ;;
    box-no-item)
      sed -i 's/itemNames = { "小石" }/itemNames = {}/' "$shore"
      refused="tables/MapData/game_start_map.lua:$(lineOf 'itemNames = {}' "$shore"): l_TreasureBoxData[1].itemNames: the box holds no item"
      expect "マップ「game_start_map」の宝箱「shore_chest」には何も入っていないので開きません" 1
      ;;
    misspelt-map-music)
      sed -i 's/bgmName = "lake"/bgmName = "creak"/' "$shore"
      refused="tables/MapData/game_start_map.lua:$(lineOf 'bgmName = "creak"' "$shore"): bgmName: no music is named \"creak\" in BGMData"
      expect "マップ「game_start_map」のbgmName「creak」というBGMは存在しません" 1
      ;;
    # Up held at the shore's door (the map change run's input).
    portal-to-no-map)
      sed -i 's/S.portal(0, 50, 40, "cunya_bedroom", 1)/S.portal(0, 50, 40, "cunya_bedroomx", 1)/' "$shore"
      refused="tables/MapData/game_start_map.lua:$(lineOf 'cunya_bedroomx' "$shore"): m_PortalData[0].nextMapName: the portal leads to \"cunya_bedroomx\", which is no map of the map index"
      input=$here/map_change_input.txt
      expect "マップ「game_start_map」のポータル0の行き先「cunya_bedroomx」は存在しないマップです" 1
      ;;
    # The shore stone's script is not there: the author's path, never the
    # name the root stores it under.
    no-event-script)
      rm "$src/scripts/event/kiroku_select.lua" "$root/GameData/$("$gdtool" name event/kiroku_select.lua)"
      refused="tables/MapData/game_start_map.lua:$(lineOf '"kiroku_select"' "$shore"): l_CharaObjectData[2].events[0].scriptName: no script scripts/event/kiroku_select.lua"
      absent=$("$gdtool" name event/kiroku_select.lua)
      expect "event/kiroku_select.luaの中身が間違っています" 1
      ;;
    # A shop's goods written out in a script (the village's tool shop):
    # checked by the build; the shop opens far from this run's walk.
    shop-unknown-item)
      local dougu=$src/scripts/event/dougu_talk.lua
      sed -i 's/"釣り竿", 120, SWORD/"釣り竿x", 120, SWORD/' "$dougu"
      refused="scripts/event/dougu_talk.lua:$(lineOf '釣り竿x' "$dougu"): C_shop: no item is named \"釣り竿x\" (SwordData, StarData, AcceData, EtcData, ImportantData, ConsumeData)"
      buildOnly=1
      ;;
    # A build after the good one fails: the root holds new tables and the
    # old scripts, and is not played.
    failed-build)
      afterBuild() {
        printf 'function cause()\n  return 1 +\nend\n' >"$src/scripts/event/utils/all_time.lua"
        ! "$gdtool" build "$src" "$root" >/dev/null 2>"$work/$c.rebuild" || fail "$c: a build of a broken script succeeded"
      }
      notPlayed="not played: its last build did not succeed (gdtool build $src $root failed: $src/scripts/event/utils/all_time.lua:3: unexpected symbol near 'end'); it plays once gdtool build succeeds"
      expect "" 0
      ;;
    # A host function's complaint about a script's call is said once with
    # the script's place, however often the call is made: in one call...
    host-flood)
      replaceBody "$allTime" '  for i = 1, 60000 do moveChara("いない", 0, 0, 0) end'
      expect "event/utils/all_time.lua:$bodyLine: this->moveTo() : いないというキャラは存在しません" 1
      ;;
    speech-table)
      replaceBody "$allTime" '  for i = 1, 1000 do C_mainSpeech("村長", {}) end'
      expect "event/utils/all_time.lua:$bodyLine: C_mainSpeech()の2番目の引数が文字列ではありません。" 1
      ;;
    # ...or at every frame's poll of a cause().
    get-misspelt)
      replaceCause "$allTime" '  get(OBJ_POSS, "村長")
  return getFlag("first_skills") < 1 and 1 or 0'
      expect "event/utils/all_time.lua:$causeLine: get()のcallTypeが不正な値0です。" 1
      ;;
    setflag-one-argument)
      replaceCause "$allTime" '  setFlag("near_obaa")
  return getFlag("first_skills") < 1 and 1 or 0'
      expect "event/utils/all_time.lua:$causeLine: setFlag()関数の引数の数が間違っています。正：2" 1
      ;;
  esac
}

cases="none body-error body-typo body-error-balloons cause-error portal-syntax ai-error no-picture-folder picture-off-disk
unknown-item misspelt-music save-without-record box-unknown-item box-no-item misspelt-map-music portal-to-no-map
no-event-script shop-unknown-item failed-build host-flood speech-table get-misspelt setflag-one-argument"

played=
for c in $cases; do
  root=$work/$c
  src=$(mktemp -d)
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  cp -r "$demoRoot" "$root"
  afterBuild() { :; }
  refused= notPlayed= absent= buildOnly= input=$titleInput
  mistake "$c" "$src" "$root"
  rc=0
  "$gdtool" build "$src" "$root" >/dev/null 2>"$work/$c.build" || rc=$?
  if [ -n "$refused" ]; then
    # One line names the mistake where the sources make it; one counts.
    [ "$rc" = 1 ] || fail "$c: gdtool build did not refuse it (status $rc)"
    grep -qxF -- "gdtool: $src/$refused" "$work/$c.build" ||
      fail "$c: gdtool build did not say \"$src/$refused\" but: $(cat "$work/$c.build")"
    [ "$(wc -l <"$work/$c.build")" = 2 ] || fail "$c: gdtool build said more than its line: $(cat "$work/$c.build")"
    [ -f "$root/.lakesong-unbuilt" ] || fail "$c: the refused build left the root unmarked"
    rm "$root/.lakesong-unbuilt"
  else
    [ "$rc" = 0 ] || fail "$c: gdtool build failed: $(cat "$work/$c.build")"
  fi
  afterBuild
  if [ -n "$buildOnly" ]; then
    echo "$c: refused by the build: $(head -1 "$work/$c.build")"
    rm -rf "$src"
    continue
  fi
  if [ -n "$notPlayed" ]; then
    rc=0
    (cd "$root" && "$autoplay" --root . --frames $frames --input "$input" >"$work/$c.log" 2>&1) || rc=$?
    [ "$rc" = 1 ] && [ "$(wc -l <"$work/$c.log")" = 1 ] && grep -qF -- "$notPlayed" "$work/$c.log" ||
      fail "$c: the root was not refused in one line (status $rc): $(cat "$work/$c.log")"
    echo "$c: refused: $(cat "$work/$c.log")"
    rm -rf "$src"
    continue
  fi
  rm -rf "$src"
  played="$played $c"
  (cd "$root" && "$autoplay" --root . --frames $frames --input "$input" >"$work/$c.log" 2>&1) ||
    fail "$c: lakesong-autoplay failed: $(tail -5 "$work/$c.log")"
  [ -z "$absent" ] || ! grep -qF -- "$absent" "$work/$c.log" || fail "$c: a stored name reached the console: $absent"
  grep -q "^autoplay: $frames frames, state FIELD" "$work/$c.log" ||
    fail "$c: the run did not end in the field: $(grep '^autoplay: [0-9]* frames' "$work/$c.log")"
  grep -v '^autoplay: ' "$work/$c.log" >"$work/$c.lines" || true
done

for c in $played; do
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
