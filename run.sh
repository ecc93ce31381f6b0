#!/usr/bin/env bash
# Sets up what is missing, builds the game and the demo game root, and plays it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if cmake --build build --target help | grep -q 'demo-root'; then
  cmake --build build --target demo-root
fi
cd build/demo-root
exec ../app/lakesong "$@"
