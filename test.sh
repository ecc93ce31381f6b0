#!/usr/bin/env bash
# Sets up what is missing, then builds and runs every test twice: a normal
# build and one with AddressSanitizer + UndefinedBehaviorSanitizer (which
# runs the unit tests and the long plays; see "The test run" in README.md),
# then the checks of scripts/test.d. Each step says how long it took, so a
# slow one shows in a CI log.
set -euo pipefail
cd "$(dirname "$0")"
start=$SECONDS
# The trees take a few gigabytes: a run that stops with "No space left on
# device" shows here what it started with.
echo "== free space: $(df -Ph . | awk 'NR == 2 {print $4}') in $(pwd)"
./scripts/install-deps.sh

# New trees are Ninja's: it starts a program's own files while the libraries
# it links are still compiling, where make waits for them, so the end of a
# build (a tree's test programs after its game library) keeps the cores
# busy. A tree keeps the generator it was first configured with.
if [ -z "${CMAKE_GENERATOR:-}" ] && command -v ninja >/dev/null; then
  export CMAKE_GENERATOR=Ninja
fi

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

# wait_for NAME PID LOG: waits for a step run in the background and shows
# its output.
wait_for() {
  local rc=0 t0=$SECONDS
  wait "$2" || rc=$?
  echo "== $1: waited $((SECONDS - t0)) s for it"
  cat "$3"
  return "$rc"
}

# The normal build's failures are read from the tests' output, so it goes
# without debug information (a quarter of its compile time); the sanitizer
# build keeps line tables for its reports. A warning in the project's own
# code fails both (LAKESONG_WERROR), and so the check of one file at a time
# made in the normal tree. The three trees are configured side by side.
configure_all() {
  local pids=() rc=0 pid
  configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLAKESONG_DEBUG_INFO=OFF -DLAKESONG_WERROR=ON &
  pids+=($!)
  configure build-asan -DCMAKE_BUILD_TYPE=Debug -DLAKESONG_SANITIZE=ON -DLAKESONG_BENCH=OFF -DLAKESONG_WERROR=ON &
  pids+=($!)
  bash scripts/test.d/fuzz.sh --configure &
  pids+=($!)
  for pid in "${pids[@]}"; do wait "$pid" || rc=$?; done
  return "$rc"
}
step "configure" configure_all
step "build: build" cmake --build build -j "$jobs"

# While the tests run, the next trees are built at the lowest priority: the
# sanitizer tree and the fuzzers' clang tree during the normal tests. The
# tests' tails leave cores idle, and the tests keep the cores they want (what
# they time holds on a busy machine: this only has them done sooner). Each
# background step runs in a process group of its own, so that a failed step
# stops it whole.
mkdir -p build/test-logs
set -m
(
  renice -n 19 "$BASHPID" >/dev/null
  step "build-asan: build" cmake --build build-asan -j "$jobs"
) >build/test-logs/build-asan.log 2>&1 &
asan_pid=$!
(
  renice -n 19 "$BASHPID" >/dev/null
  step "build-fuzz: build" bash scripts/test.d/fuzz.sh --build
) >build/test-logs/build-fuzz.log 2>&1 &
fuzz_build_pid=$!
set +m
background=("$asan_pid" "$fuzz_build_pid")
trap 'for pid in "${background[@]}"; do kill -- -"$pid" 2>/dev/null || true; done' EXIT
trap 'exit 130' INT TERM

step "build: tests" ctest --test-dir build --output-on-failure -j "$jobs"
wait_for build-asan "$asan_pid" build/test-logs/build-asan.log

# The fuzzers and the sanitizer build's random replays (scripts/test.d/fuzz.sh)
# each run for a fixed time beside the sanitizer tests, whose longest plays
# leave cores idle; a little below them in priority, so that the tests keep
# their pace.
set -m
(
  renice -n 5 "$BASHPID" >/dev/null
  while kill -0 "$fuzz_build_pid" 2>/dev/null; do sleep 1; done
  step "scripts/test.d/fuzz.sh" bash scripts/test.d/fuzz.sh --run
) >build/test-logs/fuzz.log 2>&1 &
fuzz_pid=$!
set +m
background+=("$fuzz_pid")

# The check of one file at a time (scripts/test.d/alone.sh) compiles in the
# normal tree at the lowest priority, in the cores the sanitizer tests and
# the fuzzers leave.
set -m
(
  renice -n 19 "$BASHPID" >/dev/null
  step "scripts/test.d/alone.sh" bash scripts/test.d/alone.sh
) >build/test-logs/alone.log 2>&1 &
alone_pid=$!
set +m
background+=("$alone_pid")

step "build-asan: tests" ctest --test-dir build-asan --output-on-failure -j "$jobs"
wait_for build-fuzz "$fuzz_build_pid" build/test-logs/build-fuzz.log
wait_for fuzz "$fuzz_pid" build/test-logs/fuzz.log
wait_for alone "$alone_pid" build/test-logs/alone.log

# Further checks that are not unit tests, one script each.
for extra in scripts/test.d/*.sh; do
  [ -e "$extra" ] || continue
  case "$extra" in scripts/test.d/fuzz.sh | scripts/test.d/alone.sh) continue ;; esac
  step "$extra" bash "$extra"
done
echo "== test.sh: $((SECONDS - start)) s in all"
