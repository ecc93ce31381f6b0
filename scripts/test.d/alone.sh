#!/usr/bin/env bash
# The check of one file at a time (the target check_alone, see "The check of
# one file at a time" in cmake/Lakesong.cmake): each batched .cpp file alone,
# each header alone that no .cpp of its own includes first, and each folder
# of more files than a batch holds as one unit, syntax only, with the normal
# build's flags. A missing include then shows in the file that misses it, and
# two files' clashing names before a new file moves them into one batch.
# ./test.sh runs it beside the sanitizer tests; the build compiles again only
# what changed since the last run. The output is shown when a unit fails or
# warns.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAKESONG_DEBUG_INFO=OFF >/dev/null
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
start=$SECONDS
if ! cmake --build build --target check_alone -j "$(nproc)" >"$log" 2>&1; then
  # The compiler's messages, without the build tool's progress lines.
  grep -Ev '^\[ *[0-9]+(%|/[0-9]+)\]' "$log" >&2
  echo "alone: failed (the files above do not compile on their own)" >&2
  exit 1
fi
# A warning fails the check as an error would (./test.sh's tree makes them
# errors; a tree configured without that still shows them here).
if grep -q 'warning:' "$log"; then
  grep -Ev '^\[ *[0-9]+(%|/[0-9]+)\]' "$log" >&2
  echo "alone: failed (the warnings above are the project's own)" >&2
  exit 1
fi
echo "alone: $(grep -c 'Building CXX object' "$log" || true) units compiled in $((SECONDS - start)) s"
