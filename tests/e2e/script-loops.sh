#!/usr/bin/env bash
# New games whose scripts never return, one kind a game root
# (tests/e2e/loop-roots.sh), played headless from the title into the shore:
# - each runaway script is stopped once and switched off with one line, and
#   play goes on to the last frame (a script that the budget no longer sees,
#   or that is refused, writes no such line);
# - one SIGTERM, sent as soon as the loop has begun (while it runs for the
#   first time, unless the machine is too busy to send it that soon), ends
#   the game with status 0, having spent at most LIMIT_MS of processor time
#   after the signal (tests/e2e/game-runs.sh).
#   script-loops.sh AUTOPLAY GDTOOL END_WATCH DEMO_SRC DEMO_ROOT TITLE_INPUT WORK [LIMIT_MS]
set -euo pipefail
autoplay=$1 gdtool=$2 endWatch=$3 demo=$4 demoRoot=$5 input=$6 work=$7 limit=${8:-1000}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/loop-roots.sh"
. "$here/game-runs.sh"
rm -rf "$work"
mkdir -p "$work"
game_runs_begin "script loops"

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

  watch_game "$work/$c-term.end" "$work/$c-term.log" "$autoplay" --root "$root" --frames 1000000 --input "$input"
  await_line "$pid" "$work/$c-term.log" loop-entered "$c" "its loop"
  end_by_sigterm "$pid" "$c"
  echo "$c: ended with status $status, $spent ms of processor time after SIGTERM ($wall ms of the clock)"
  # Status 0 either way: the loop answered, or the game's bound on its end
  # (200 ms of the signal) cut it short.
  [ "$status" = 0 ] || fail "$c: status $status after SIGTERM"
  [ "$spent" -le "$limit" ] || fail "$c: $spent ms of processor time after SIGTERM"
done
