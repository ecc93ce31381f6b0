#!/usr/bin/env bash
# qzpack-roundtrip.sh QZPACK WORKDIR
set -euo pipefail
qzpack=$1
work=$2
rm -rf "$work"
mkdir -p "$work/src/UI/deep"
cd "$work"
sjis() { printf '%s' "$1" | iconv -f UTF-8 -t CP932; }
# Names with CP932 bytes, one whose second byte is '\' (0x5C).
jp=$(sjis 'みずうみ')
hyo=$(sjis '表')
for i in $(seq 1 2000); do echo "line $i of the lake"; done >"src/UI/$jp.txt"
head -c 50000 /dev/urandom >"src/UI/deep/$hyo.bin"
printf 'x' >src/one
: >src/empty
for v in 1 2 3 4 5 6; do
  for mode in "" --store --no-key; do
    out="a$v$mode.qz"
    keyopt=""
    [ "$mode" = --no-key ] && keyopt=--no-key
    "$qzpack" pack src "$out" --version "$v" $mode
    "$qzpack" list "$out" $keyopt >"list$v$mode.txt"
    grep -q 'みずうみ.txt' "list$v$mode.txt"
    if [ "$v" -ge 2 ] && [ "$mode" != --store ]; then
      grep -q 'みずうみ.txt.*compressed' "list$v$mode.txt"
    else
      ! grep -q compressed "list$v$mode.txt"
    fi
    "$qzpack" extract "$out" "x$v$mode" $keyopt
    diff -r src "x$v$mode"
  done
done
# An archive packed without a key is not readable with the build's key.
! "$qzpack" list "a5--no-key.qz" 2>/dev/null
echo ok
