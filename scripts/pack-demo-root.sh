#!/usr/bin/env bash
# pack-demo-root.sh ROOT [QZPACK]: packs ROOT/image and ROOT/sound into
# ROOT/image.qz and ROOT/sound.qz (with the build's key string) and removes
# the folders. QZPACK defaults to build/tools/qzpack/qzpack.
set -euo pipefail
root=${1:?usage: pack-demo-root.sh ROOT [QZPACK]}
qzpack=${2:-$(cd "$(dirname "$0")/.." && pwd)/build/tools/qzpack/qzpack}
for folder in image sound; do
  if [ -d "$root/$folder" ]; then
    "$qzpack" pack "$root/$folder" "$root/$folder.qz"
    "$qzpack" list "$root/$folder.qz" >/dev/null
    rm -rf "${root:?}/$folder"
  fi
done
