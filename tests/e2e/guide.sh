#!/usr/bin/env bash
# The guide (docs/making-a-game.md) followed from an installed game, in an
# empty folder outside the source tree: `cmake --install` into a fresh
# prefix, whose bin/ is the only one on the PATH that has the tools; the kit
# copied from share/lakesong/kit and the example game's sources from
# share/doc/lakesong/docs/example (where the guide's reader types them);
# the kit's pictures, sounds and font, then the game's own, by assetgen; the
# tables and scripts by gdtool; then a headless play of the new game by the
# example's play.txt. On the pond the memory stone ties the journey to
# record 1 and saves it (the record in the root's save file), the fisher's
# event asks and keeps her answer (its flags), the mud ball rolls up and
# hits the heroine (her hit points), her swing beats it (no enemy left); Up
# held at the pond's portal takes her to the reed bed, where the box opens
# to Z (its flag); and the console holds nothing but what a healthy play
# prints. The game carries its own name: `lakesong --version` names it, and
# where Xvfb is installed so does its window's title. The installed tools
# answer --help and --version, check what they write, and refuse a wrong
# argument beside them.
#   guide.sh BUILD_DIR WORK [PROBE]
set -euo pipefail
build=$1 work=$2 probe=${3:-}

fail() {
  echo "guide: $*"
  exit 1
}
game= xvfb= gamepid=
cleanup() {
  [ -n "$gamepid" ] && kill -KILL "$gamepid" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$game" ] && rm -rf "$game"
  return 0
}
trap cleanup EXIT
trap 'echo "guide: line $LINENO: a command failed"' ERR
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
export PATH="$prefix/bin:/usr/bin:/bin"
for tool in lakesong lakesong-autoplay gdtool assetgen qzpack; do
  [ "$(command -v "$tool")" = "$prefix/bin/$tool" ] || fail "$tool is not installed in $prefix/bin"
done
# --- The command line's conventions, of every installed program.
for tool in lakesong lakesong-autoplay gdtool assetgen qzpack; do
  out=$("$tool" --help 2>"$work/err.txt") || fail "$tool --help failed: $(cat "$work/err.txt")"
  [[ "$out" == Usage:* ]] && [ ! -s "$work/err.txt" ] || fail "$tool --help said: $out $(cat "$work/err.txt")"
  out=$("$tool" --version 2>"$work/err.txt") || fail "$tool --version failed: $(cat "$work/err.txt")"
  [[ "$out" =~ ^$tool\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$tool --version said: $out"
  for option in --help --version; do
    rc=0
    "$tool" "$option" >/dev/full 2>"$work/err.txt" || rc=$?
    [ "$rc" = 1 ] && grep -q "cannot write to standard output" "$work/err.txt" ||
      fail "$tool $option into a full disk: status $rc, $(cat "$work/err.txt")"
    rc=0
    out=$("$tool" "$option" --bogus 2>"$work/err.txt") || rc=$?
    [ "$rc" = 2 ] && [ -z "$out" ] && grep -q -- "--bogus" "$work/err.txt" ||
      fail "$tool $option --bogus: status $rc, said: $out $(cat "$work/err.txt")"
  done
done

kit=$prefix/share/lakesong/kit
example=$prefix/share/doc/lakesong/docs/example
[ -f "$prefix/share/doc/lakesong/docs/making-a-game.md" ] || fail "the guide is not installed"

# --- An empty folder outside the tree, the game's sources and the kit.
game=$(mktemp -d)
cd "$game"
mkdir mygame
cp -r "$kit" mygame/kit
cp -r "$example/." mygame/
[ ! -e mygame/kit/kit ] || fail "the example's link to the kit was installed"

# --- The root: the kit's pictures, sounds and font, the game's own, then the
# tables and scripts.
for step in "assetgen mygame/kit/assets mygame-root" "assetgen mygame/assets mygame-root" \
            "gdtool build mygame mygame-root"; do
  $step >"$work/step.log" 2>&1 || fail "$step failed: $(cat "$work/step.log")"
done

# --- Its name, and a folder that is no game.
out=$(lakesong --version mygame-root) || fail "lakesong --version mygame-root failed"
[ "$(sed -n 2p <<<"$out")" = "game: 池のほとり" ] || fail "lakesong --version mygame-root said: $out"
rc=0
out=$(lakesong mygame 2>&1) || rc=$?
[ "$rc" = 1 ] && [ "$(wc -l <<<"$out")" = 1 ] && [[ "$out" == "lakesong: mygame holds no game: a game root holds GameData/"* ]] ||
  fail "lakesong in a folder that is no game: status $rc, said: $out"

# --- Playing it.
last=1319 fight=869
rc=0
env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  lakesong-autoplay --root mygame-root --frames $((last + 1)) --input mygame/play.txt \
  --shot $fight:"$work/fight.png" --shot $last:"$work/end.png" >"$work/play.txt" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "the play failed ($rc): $(cat "$work/play.txt")"
out=$(cat "$work/play.txt")
expect() {
  grep -qE "$2" <<<"$out" || fail "$1: no line matches '$2' in:
$out"
}
expect "the play ends in the field" "^autoplay: $((last + 1)) frames, state FIELD$"
expect "the pond's music plays" "music sound/bgm/pond\.ogg$"
expect "the game-wide event put the swing on X" "^autoplay: flag first_skills 1$"
expect "the fisher's event ran to its end" "^autoplay: flag met_fisher 1$"
expect "the fisher's choice was taken" "^autoplay: flag fisher_advice 1$"
report=$(grep "^autoplay: frame $fight heroine " <<<"$out") || fail "no report at frame $fight: $out"
[[ "$report" =~ \ hp\ ([0-9]+)\ .*\ enemies\ ([0-9]+)\ map\ game_start_map\  ]] || fail "the fight's report: $report"
hp=${BASH_REMATCH[1]} enemies=${BASH_REMATCH[2]}
[ "$hp" -lt 120 ] && [ "$hp" -gt 0 ] || fail "the mud ball did not hit her (hp $hp)"
[ "$enemies" = 0 ] || fail "her swing did not beat the mud ball ($enemies left)"
expect "the portal took her to the reed bed, in record 1" "^autoplay: frame $last heroine .* map reeds slot 1 .* state FIELD"
expect "the reed bed was entered" "^autoplay: flag visit_reeds 1$"
expect "the box opened and gave its item" "^autoplay: flag _box:reeds:reed_box 2$"
# The example's scripts far inside their budget: no call spends a tenth of it.
[[ "$out" =~ autoplay:\ largest\ script\ call\ ([0-9]+)\ of\ ([0-9]+) ]] || fail "no largest script call: $out"
[ "${BASH_REMATCH[1]}" -lt $((BASH_REMATCH[2] / 10)) ] || fail "a script call spent ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}"
echo "largest script call: ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}"
# Nor their share of the frames' time: under a tenth of the line.
[[ "$out" =~ autoplay:\ largest\ script\ share\ ([0-9]+)\ of\ ([0-9]+)\ us\ a\ frame\ \([^\)]*\),\ all\ scripts\ ([0-9]+) ]] ||
  fail "no largest script share: $out"
[ "${BASH_REMATCH[1]}" -lt $((BASH_REMATCH[2] / 10)) ] && [ "${BASH_REMATCH[3]}" -lt $((BASH_REMATCH[2] / 10)) ] ||
  fail "the scripts took ${BASH_REMATCH[1]}, together ${BASH_REMATCH[3]}, of ${BASH_REMATCH[2]} us a frame"
echo "largest script share: ${BASH_REMATCH[1]}, all scripts ${BASH_REMATCH[3]}, of ${BASH_REMATCH[2]} us a frame"
# Every line is one a healthy play prints: autoplay's reports.
noise=$(grep -v '^autoplay: ' <<<"$out" || true)
[ -z "$noise" ] || fail "unexpected console lines: $noise"
# The stone saved the journey into record 1, on the pond, in the root.
json=$(gdtool dump mygame-root/SaveData/SaveData --as save) || fail "no save file in the root"
[[ "$json" == *'"key": 1'* && "$json" == *'"mapName": "game_start_map"'* ]] || fail "record 1 was not saved: $json"

# --- In a window, its own name in the title.
if command -v Xvfb >/dev/null && [ -n "$probe" ]; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy lakesong mygame-root >"$work/window.txt" 2>&1 &
  gamepid=$!
  DISPLAY=":$(head -n1 "$work/display")" "$probe" wait "$gamepid" 60 >/dev/null || fail "no window: $(cat "$work/window.txt")"
  title=$(DISPLAY=":$(head -n1 "$work/display")" "$probe" title "$gamepid") || fail "the window has no title"
  kill -TERM "$gamepid"
  wait "$gamepid" || fail "the game in a window did not end at SIGTERM: $(cat "$work/window.txt")"
  gamepid=
  [ "$title" = "池のほとり" ] || fail "the window's title is $title"
  echo "window title: $title"
fi
echo "guide: played the example from $prefix in $game"
