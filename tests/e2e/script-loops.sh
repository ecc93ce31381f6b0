#!/usr/bin/env bash
# New games whose scripts never return, one kind a game root
# (tests/e2e/loop-roots.sh), played headless from the title into the shore:
# - each runaway script is stopped once and switched off with one line, and
#   play goes on to the last frame (a script that the budget no longer sees,
#   or that is refused, writes no such line);
# - one SIGTERM, sent as soon as the loop has begun (while it runs for the
#   first time, unless the machine is too busy to send it that soon), ends
#   the game within LIMIT_MS.
#   script-loops.sh AUTOPLAY GDTOOL DEMO_SRC DEMO_ROOT TITLE_INPUT WORK [LIMIT_MS]
set -euo pipefail
autoplay=$1 gdtool=$2 demo=$3 demoRoot=$4 input=$5 work=$6 limit=${7:-1000}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/loop-roots.sh"
rm -rf "$work"
mkdir -p "$work"
pid=
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
}
trap cleanup EXIT
fail() {
  echo "script loops: $*"
  exit 1
}
now() { date +%s%N; }
# Stopped by the count or by the clock, whichever comes first on this machine.
switchedOff="の上限を超えても終わらないので、以後は呼びません"

for c in $(loop_cases); do
  root=$work/$c
  make_loop_root "$c" "$demo" "$demoRoot" "$gdtool" "$root"

  # The field is up from about frame 525; 175 frames more.
  "$autoplay" --root "$root" --frames 700 --input "$input" >"$work/$c.log" 2>&1 ||
    fail "$c: lakesong-autoplay exited with $?: $(tail -5 "$work/$c.log")"
  grep -q "^autoplay: 700 frames" "$work/$c.log" || fail "$c: the run did not reach its last frame"
  lines=$(grep -c "$switchedOff" "$work/$c.log" || true)
  case $c in
    # Up to two frogs, each with its own AI.
    ai) [ "$lines" -ge 1 ] && [ "$lines" -le 2 ] || fail "$c: $lines switched-off lines" ;;
    rep | sethook) [ "$lines" = 0 ] || fail "$c: $lines switched-off lines" ;;
    *) [ "$lines" = 1 ] || fail "$c: $lines switched-off lines" ;;
  esac
  echo "$c: runs on, $lines switched-off line(s)"

  "$autoplay" --root "$root" --frames 1000000 --input "$input" >"$work/$c-term.log" 2>&1 &
  pid=$!
  start=$(now)
  while ! grep -q "^loop-entered" "$work/$c-term.log"; do
    kill -0 "$pid" 2>/dev/null || fail "$c: the game ended before its loop began"
    [ $(( ($(now) - start) / 1000000 )) -lt 120000 ] || fail "$c: the loop did not begin within two minutes"
    sleep 0.01
  done
  start=$(now)
  kill -TERM "$pid"
  while kill -0 "$pid" 2>/dev/null; do
    [ $(( ($(now) - start) / 1000000 )) -lt "$limit" ] || fail "$c: the game did not end within $limit ms of SIGTERM"
    sleep 0.005
  done
  took=$(( ($(now) - start) / 1000000 ))
  status=0
  wait "$pid" 2>/dev/null || status=$?
  pid=
  # 143: the signal's default action ended it, the loop not having answered
  # within the grace.
  echo "$c: ended $took ms after SIGTERM, status $status"
done
