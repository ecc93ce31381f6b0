#!/usr/bin/env bash
# Builds the fuzzers with clang (libFuzzer, ASan, UBSan) in one build of
# their own and runs each for FUZZ_SECONDS (60) from its seeds, as many at
# once as there are cores; any crash, leak, timeout or allocation past the
# limit fails.
# --configure, --build and --run do one of its three steps (./test.sh
# configures it beside the other trees, builds it beside the normal tests
# and runs it beside the sanitizer tests); with none it does all three.
#   fuzz_qz         the packed-archive reader, seeded from tests/fixtures/qz-corpus
#   fuzz_archive32  the data-file reader for every kind gdtool knows, seeded
#                   from the shared archive fixtures, a save with every kind
#                   of item (tests/data/fuzz/seeds) and the demo's built
#                   tables and maps (build/demo-root, when built)
#   fuzz_movie      the movie reader over libtheora (the stream, the headers,
#                   every frame copied into the planes), seeded from small
#                   movies in tests/fixtures/movie-corpus
#   fuzz_media      the picture and sound readers (PNG and JPEG through libpng
#                   and libjpeg, Ogg Vorbis and WAV decoded whole and
#                   streamed, rewound as music loops), seeded from
#                   tests/fixtures/media-corpus; a picture past the largest
#                   drawn or a sound past the longest decoded whole is
#                   refused before its memory is reserved, so an allocation
#                   past 512 MB is a finding
#   the script boundary: every function of every script host called with
#                   random arguments from its host's scripts in a live field
#                   (tests/game/fuzz/FuzzScripts.cpp). It links the whole game
#                   and the map fixtures, so the libFuzzer target fuzz_scripts
#                   would be a second full build of the game here: it is built
#                   and run only with LAKESONG_FUZZ_SCRIPTS=1. Every run of
#                   this step instead feeds the same input function new random
#                   inputs for FUZZ_SECONDS in the sanitizer build that
#                   ./test.sh has just built (replay_scripts --seconds; the
#                   seed is printed and the input that crashed is kept in
#                   build-fuzz/script-input), and every test run replays a
#                   fixed set in both builds (script_boundary_replay).
#   the scripts' own source: random Lua as a whole script, or the body of
#                   the function its host calls, of each host (event, event
#                   load pass, skill, AI, sword, portal, picture) in the same
#                   live field (tests/game/fuzz/FuzzLua.cpp): a crash, a part
#                   of the play that takes more than a second of processor
#                   time (twice: the input is played again to be sure), a file of the game changed or made, the locale
#                   changed or the process ended from a script is a finding.
#                   Like the script boundary, its libFuzzer target fuzz_lua
#                   is built and run only with LAKESONG_FUZZ_SCRIPTS=1, from
#                   the demo's scripts as seeds with a dictionary of Lua's
#                   tokens and the hosts' names (both written by replay_lua);
#                   every run of this step feeds edited seeds to
#                   replay_lua --seconds in the sanitizer build (the input
#                   that failed stays in build-fuzz/lua-input), and every
#                   test run replays the seeds and a fixed set of edits
#                   (lua_source_replay).
#   the save as the game reads it: a save file read at start-up, its slots
#                   played, their bags shown and saved again, with the
#                   game's item presenter (tests/game/fuzz/FuzzSaves.cpp).
#                   Like the script boundary, its libFuzzer target fuzz_saves
#                   is built and run only with LAKESONG_FUZZ_SCRIPTS=1; every
#                   run of this step feeds changed copies of the seed saves
#                   to replay_saves --seconds in the sanitizer build (the
#                   input that crashed stays in build-fuzz/save-input), and
#                   every test run replays a fixed set (save_reading_replay).
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
out=build-fuzz
mode=${1:-all}
case "$mode" in
  all | --configure | --build | --run) ;;
  *)
    echo "usage: $0 [--configure | --build | --run]" >&2
    exit 2
    ;;
esac
targets=(fuzz_qz fuzz_archive32 fuzz_movie fuzz_media)
scripts=${LAKESONG_FUZZ_SCRIPTS:-0}
[ "$scripts" = 1 ] && targets+=(fuzz_scripts fuzz_saves fuzz_lua)
if [ "$mode" = all ] || [ "$mode" = --configure ]; then
  cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DLAKESONG_FUZZ=ON -DLAKESONG_TESTS=OFF -DLAKESONG_BENCH=OFF >/dev/null
fi
if [ "$mode" = all ] || [ "$mode" = --build ]; then
  cmake --build "$out" -j "$(nproc)" --target "${targets[@]}"
fi
[ "$mode" = all ] || [ "$mode" = --run ] || exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/qz" "$work/archive32" "$work/seeds32" "$work/movie" "$work/media" "$work/scripts" "$work/saves" "$work/lua"
cp ../shared/fixtures/archive32/*.bin "$work/seeds32/" 2>/dev/null || true
cp tests/fixtures/archive32/*.bin tests/data/fuzz/seeds/* "$work/seeds32/"
if [ -d build/demo-root/GameData ]; then
  # Tables and maps are the files that start as a serialization archive
  # (scripts are stored beside them).
  while IFS= read -r -d '' f; do
    if head -c 26 "$f" | tail -c 22 | grep -q 'serialization::archive'; then
      cp "$f" "$work/seeds32/$(basename "$f")"
    fi
  done < <(find build/demo-root/GameData build/demo-root/SaveData -type f -size -2M -print0 2>/dev/null)
fi
echo "fuzz_archive32: $(ls "$work/seeds32" | wc -l) seeds"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# The runs are single-threaded and each is given FUZZ_SECONDS of the clock:
# as many run at once as there are cores, each writing to a log that is shown
# when it ends; any run that fails fails the step.
declare -A running=()
failed=()
finish_one() {
  local pid rc=0
  wait -n -p pid || rc=$?
  local name=${running[$pid]}
  unset "running[$pid]"
  echo "-- $name"
  cat "$work/$name.log"
  if [ "$rc" -ne 0 ]; then
    failed+=("$name")
  fi
}
# fuzz_run NAME COMMAND...
fuzz_run() {
  local name=$1
  shift
  while [ "${#running[@]}" -ge "$(nproc)" ]; do finish_one; done
  "$@" >"$work/$name.log" 2>&1 &
  running[$!]=$name
}

fuzz_run fuzz_qz "$out/fuzz_qz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" -print_final_stats=1 "$work/qz" tests/fixtures/qz-corpus
# 256 MB: a damaged count that reserves gigabytes is a finding.
fuzz_run fuzz_archive32 "$out/fuzz_archive32" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=512 \
  -malloc_limit_mb=256 -artifact_prefix="$out/" -print_final_stats=1 "$work/archive32" "$work/seeds32"
fuzz_run fuzz_movie "$out/fuzz_movie" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=1024 \
  -malloc_limit_mb=256 -artifact_prefix="$out/" -print_final_stats=1 "$work/movie" tests/fixtures/movie-corpus
# 2048 MB of the whole: a sound of the longest decoded whole holds a few
# hundred MB while the sanitizer keeps freed blocks for a while. 60 s for
# one input: a few bytes of WAV at 6 Hz are ten minutes of sound, resampled
# whole to the mixer's rate (3.5 s in this build on a quiet core, 14 s seen
# beside the sanitizer tests); a machine ten times slower and busier stays
# inside it, and a hang still ends the run.
fuzz_run fuzz_media "$out/fuzz_media" -max_total_time="$seconds" -max_len=65536 -timeout=60 -rss_limit_mb=2048 \
  -malloc_limit_mb=512 -artifact_prefix="$out/" -print_final_stats=1 "$work/media" tests/fixtures/media-corpus
# Each input builds a field and runs its scripts for a few steps: far fewer
# runs a second than the readers.
for replay in build-asan/tests/game/replay_scripts build-asan/tests/game/replay_saves build-asan/tests/game/replay_lua; do
  if [ ! -x "$replay" ]; then
    echo "fuzz: no $replay (build the sanitizer tree first, as ./test.sh does)" >&2
    exit 1
  fi
done
headless=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software)
fuzz_run "script boundary" "${headless[@]}" build-asan/tests/game/replay_scripts --seconds "$seconds" \
  --keep "$out/script-input"
fuzz_run "lua source" "${headless[@]}" build-asan/tests/game/replay_lua --seconds "$seconds" --keep "$out/lua-input"
# The saves: the repository's seeds and, where it is there, the shared
# folder of played saves.
save_seeds=(--seeds tests/data/fuzz/seeds)
[ -d ../shared/play-scripts/saves ] && save_seeds+=(--seeds ../shared/play-scripts/saves)
fuzz_run "save reading" "${headless[@]}" build-asan/tests/game/replay_saves --seconds "$seconds" \
  --keep "$out/save-input" "${save_seeds[@]}"
if [ "$scripts" = 1 ]; then
  fuzz_run fuzz_scripts "$out/fuzz_scripts" -max_total_time="$seconds" -max_len=2048 -timeout=30 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" -print_final_stats=1 "$work/scripts"
  cp tests/data/fuzz/seeds/* "$work/saves/"
  cp ../shared/play-scripts/saves/* "$work/saves/" 2>/dev/null || true
  # 512 MB: a save that makes the game reserve more is a finding.
  fuzz_run fuzz_saves "${headless[@]}" "$out/fuzz_saves" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -malloc_limit_mb=512 -artifact_prefix="$out/" -print_final_stats=1 "$work/saves"
  build-asan/tests/game/replay_lua --write-seeds "$work/lua-seeds"
  build-asan/tests/game/replay_lua --dict "$work/lua.dict"
  fuzz_run fuzz_lua "${headless[@]}" "$out/fuzz_lua" -max_total_time="$seconds" -max_len=8192 -timeout=30 \
    -rss_limit_mb=2048 -dict="$work/lua.dict" -artifact_prefix="$out/lua-" -print_final_stats=1 "$work/lua" \
    "$work/lua-seeds"
fi
while [ "${#running[@]}" -gt 0 ]; do finish_one; done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
