#!/usr/bin/env bash
# Builds the packed-archive fuzzer with clang (libFuzzer, ASan, UBSan) and
# runs it for 60 seconds from the seed corpus; any crash fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${FUZZ_SECONDS:-60}
if [ ! -f build/generated/BuildSettings.h ]; then
  cmake -S . -B build >/dev/null
fi
out=build-fuzz
mkdir -p "$out"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I. -Ibuild/generated \
  tests/qz/fuzz/FuzzArchive.cpp data/qz/*.cpp platform/Log.cpp platform/Encoding.cpp platform/AssetFile.cpp \
  -o "$out/fuzz_qz"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$out/fuzz_qz" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$out/" -print_final_stats=1 "$work" tests/fixtures/qz-corpus
