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

asan_flags=(-DCMAKE_BUILD_TYPE=Debug -DLAKESONG_SANITIZE=ON -DLAKESONG_BENCH=OFF)

# The normal build's failures are read from the tests' output, so it goes
# without debug information (a quarter of its compile time); the sanitizer
# build keeps line tables for its reports.
step "build: configure" configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAKESONG_DEBUG_INFO=OFF
step "build: build" cmake --build build -j "$jobs"

# While the tests run, the next trees are built at the lowest priority: the
# sanitizer tree during the normal tests, then the fuzzers' clang tree. The
# tests' tails leave cores idle, and the tests (some of which time how soon
# the game ends) keep the cores they want. Each build's output is shown when
# it is waited for. Each runs in a process group of its own, so that a
# failed step stops it whole.
set -m
(
  renice -n 19 "$BASHPID" >/dev/null
  step "build-asan: configure" configure build-asan "${asan_flags[@]}"
  step "build-asan: build" cmake --build build-asan -j "$jobs"
) >build/build-asan.log 2>&1 &
asan_pid=$!
(
  renice -n 19 "$BASHPID" >/dev/null
  while kill -0 "$asan_pid" 2>/dev/null; do sleep 1; done
  step "build-fuzz: build" bash scripts/test.d/fuzz.sh --build-only
) >build/build-fuzz.log 2>&1 &
fuzz_pid=$!
set +m
trap 'kill -- -"$asan_pid" -"$fuzz_pid" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM

# wait_for NAME PID LOG: waits for a background build and shows its output.
wait_for() {
  local rc=0 t0=$SECONDS
  wait "$2" || rc=$?
  echo "== $1: waited $((SECONDS - t0)) s for it"
  cat "$3"
  return "$rc"
}

step "build: tests" ctest --test-dir build --output-on-failure -j "$jobs"
wait_for build-asan "$asan_pid" build/build-asan.log
step "build-asan: tests" ctest --test-dir build-asan --output-on-failure -j "$jobs"
wait_for build-fuzz "$fuzz_pid" build/build-fuzz.log

# Further checks that are not unit tests (fuzzers and the like), one script each.
for extra in scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  step "$extra" bash "$extra"
done
echo "== test.sh: $((SECONDS - start)) s in all"
