#!/usr/bin/env bash
# Sets up what is missing, builds the game and the demo game root, and plays
# it. Arguments are passed to the game (lakesong --help lists them); the
# demo is played unless they name a game root of their own.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")"
./scripts/install-deps.sh
# LAKESONG_DEMO_PACKED=1 plays the demo root with image/ and sound/ packed
# into image.qz and sound.qz.
packed=${LAKESONG_DEMO_PACKED:-0}
root=demo-root
if [ "$packed" = 1 ]; then root=demo-root-packed; fi
# Only what playing needs: the game and the demo root (tests and benchmarks
# are ./test.sh's). The build's output goes to a log: a build with nothing
# to do says nothing, one with work says so once (with its progress on a
# terminal), and a failed one shows the end of the log.
log=build/run-build.log
mkdir -p build
build() {
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
    cmake --build build -j "$(nproc)" --target lakesong "$root"
}
# Copies the build's output into the log; at the first line that is work
# (not a target already built nor the configuration's summary), says so.
follow() {
  local line said=0 progress
  : >"$log"
  while IFS= read -r line || [ -n "$line" ]; do
    printf '%s\n' "$line" >>"$log"
    case $line in
      *"Built target "* | "-- Configuring done"* | "-- Generating done"* | "-- Build files have been written"* | \
        "Consolidate compiler generated dependencies"* | "ninja: no work to do"*) continue ;;
    esac
    if [ "$said" = 0 ]; then
      echo "run.sh: building the game and the demo game (the first run takes several minutes; output in $log)" >&2
      said=1
    fi
    if [ -t 2 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      progress=${BASH_REMATCH[1]}
      printf '\rrun.sh: %3s%%' "$progress" >&2
    fi
  done
  if [ "$said" = 1 ] && [ -t 2 ]; then printf '\r\033[K' >&2; fi
}
if ! build 2>&1 | follow; then
  grep -v "Built target " "$log" | tail -n 40 >&2
  echo "run.sh: the build failed; the whole output is in $log" >&2
  exit 1
fi
game=$PWD/build/app/lakesong
demo=$PWD/build/$root
# A game root named on the command line is taken from where run.sh was started.
cd "$caller"
named=0
options=1
for arg in "$@"; do
  if [ "$options" = 1 ] && [ "$arg" = -- ]; then
    options=0
  elif [ "$options" = 0 ] || [ "${arg:0:1}" != - ] || [ "$arg" = - ]; then
    named=1
  fi
done
if [ "$named" = 1 ]; then exec "$game" "$@"; fi
if [ "$options" = 0 ]; then exec "$game" "$@" "$demo"; fi
exec "$game" "$@" -- "$demo"
