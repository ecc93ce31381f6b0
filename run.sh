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
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Only what playing needs: the game and the demo root (tests and benchmarks
# are ./test.sh's).
echo "run.sh: building the game and the demo game (the first run takes several minutes)"
cmake --build build -j "$(nproc)" --target lakesong "$root"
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
