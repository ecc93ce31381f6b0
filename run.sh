#!/usr/bin/env bash
# Sets up what is missing, builds the game and the demo game root, and plays it.
set -euo pipefail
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
cd "build/$root"
exec ../app/lakesong "$@"
