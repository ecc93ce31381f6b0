#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test twice: a normal
# build and one with AddressSanitizer + UndefinedBehaviorSanitizer (which
# runs the unit tests and the long plays; see "The test run" in README.md),
# then the checks of scripts/test.d. Each step says how long it took, so a
# slow one shows in a CI log.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
./scripts/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# step NAME COMMAND...: runs the command between two lines naming the step,
# the second with the seconds it took.
step() {
  local name=$1 t0=$SECONDS
  shift
  echo "== $name"
  "$@"
  echo "== $name: $((SECONDS - t0)) s"
}

configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" "$@" >/dev/null
}

run_config() {
  local dir=$1
  shift
  step "$dir: configure" configure "$dir" "$@"
  step "$dir: build" cmake --build "$dir" -j "$jobs"
  step "$dir: tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_config build -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_config build-asan -DCMAKE_BUILD_TYPE=Debug -DLAKESONG_SANITIZE=ON -DLAKESONG_BENCH=OFF

# Further checks that are not unit tests (fuzzers and the like), one script each.
for extra in scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  step "$extra" bash "$extra"
done
echo "== test.sh: $((SECONDS - start)) s in all"
