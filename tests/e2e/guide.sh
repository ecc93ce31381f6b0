#!/usr/bin/env bash
# The guide (docs/making-a-game.md) followed from an installed game, in an
# empty folder outside the source tree: `cmake --install` into a fresh
# prefix, whose bin/ is the only one on the PATH that has the tools; the kit
# copied from share/lakesong/kit and the example game's sources from
# share/doc/lakesong/docs/example (where the guide's reader types them);
# the kit's pictures, sounds and font, then the game's own, by assetgen; the
# tables and scripts by gdtool; then a headless play of the new game by the
# example's play.txt. On the pond the fisher's event runs (its flag), the
# mud ball rolls up and hits the heroine (her hit points), her swing beats
# it (no enemy left); Up held at the pond's portal takes her to the reed
# bed, where the box opens to Z (its flag); and the console holds nothing
# but what a healthy play prints.
#   guide.sh BUILD_DIR WORK
set -euo pipefail
build=$1 work=$2

fail() {
  echo "guide: $*"
  exit 1
}
game=
cleanup() { [ -n "$game" ] && rm -rf "$game"; }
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

# --- Playing it.
last=1099
rc=0
env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  lakesong-autoplay --root mygame-root --frames 1100 --input mygame/play.txt \
  --shot 659:"$work/fight.png" --shot $last:"$work/end.png" >"$work/play.txt" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "the play failed ($rc): $(cat "$work/play.txt")"
out=$(cat "$work/play.txt")
expect() {
  grep -qE "$2" <<<"$out" || fail "$1: no line matches '$2' in:
$out"
}
expect "the play ends in the field" "^autoplay: 1100 frames, state FIELD$"
expect "the pond's music plays" "music sound/bgm/pond\.ogg$"
expect "the game-wide event put the swing on X" "^autoplay: flag first_skills 1$"
expect "the fisher's event ran to its end" "^autoplay: flag met_fisher 1$"
report=$(grep "^autoplay: frame 659 heroine " <<<"$out") || fail "no report at frame 659: $out"
[[ "$report" =~ \ hp\ ([0-9]+)\ .*\ enemies\ ([0-9]+)\ map\ game_start_map\  ]] || fail "the fight's report: $report"
hp=${BASH_REMATCH[1]} enemies=${BASH_REMATCH[2]}
[ "$hp" -lt 120 ] && [ "$hp" -gt 0 ] || fail "the mud ball did not hit her (hp $hp)"
[ "$enemies" = 0 ] || fail "her swing did not beat the mud ball ($enemies left)"
expect "the portal took her to the reed bed" "^autoplay: frame $last heroine .* map reeds .* state FIELD"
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
echo "guide: played the example from $prefix in $game"
