# shellcheck shell=bash
# shellcheck disable=SC2034  # switchedOff, spent, wall, status and gamePid are for the sourcing script
# What the script e2e checks share (sourced by tests/e2e/sandbox.sh,
# tests/e2e/script-loops.sh, tests/e2e/author-mistakes.sh,
# tests/e2e/end-signals.sh, tests/e2e/queued-texts.sh and
# tests/e2e/crowds.sh):
#
#   game_runs_begin NAME     fail() prefixing its lines with "NAME: ", now()
#                            in nanoseconds, the switched-off line's text in
#                            $switchedOff, and the game in $pid (when set)
#                            killed on exit
#   await_line PID LOG LINE LABEL THING
#                            waits up to ten minutes (a hang, not a slow
#                            machine) for a line starting with LINE in LOG
#                            while PID runs
#   watch_game REPORT LOG COMMAND...
#                            starts COMMAND in the background under
#                            $endWatch (tests/e2e/EndWatch.cpp), its output
#                            to LOG: $pid is the watcher
#                            (signals go to it, it ends with the game),
#                            $gamePid the game itself
#   end_by_signal PID LABEL SIGNAL
#                            sends the watcher PID one SIGNAL (TERM, INT),
#                            which it passes on, and waits for the game to
#                            end, up to $endCapMs (60 s: a hang, not a
#                            slow machine): sets $spent (the processor time
#                            in ms the game spent after the signal), $wall
#                            (ms, for the log) and $status, clears $pid
#   end_by_sigterm PID LABEL end_by_signal with SIGTERM
#   play_field CASE          plays $work/CASE (a game root) with $autoplay
#                            for $frames frames of $input, reporting the
#                            memory every 500: its processor time in ms to
#                            $work/CASE.cpu, its lines to $work/CASE.log;
#                            fails unless it ends in the field
#   heapAt CASE FRAME        the heap in use (KiB) at that frame's report
#
# How soon the game ends is judged by $spent: on a busy machine the game
# waits for a core after the signal, however little it has left to do, but
# what it does after the signal is its own; its own bound (200 ms of the
# clock, platform/sdl/SdlEndSignals.h) keeps that small even when
# something holds it.
endCapMs=60000

game_runs_begin() {
  _game_runs_name=$1
  pid=
  trap _game_runs_cleanup EXIT
  # Stopped by the count or by the clock, whichever comes first on this machine.
  switchedOff="の上限を超えても終わらないので、以後は呼びません"
}

_game_runs_cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
}

fail() {
  echo "$_game_runs_name: $*"
  exit 1
}

now() { date +%s%N; }

await_line() {
  local gamePid=$1 log=$2 line=$3 label=$4 thing=$5 start
  start=$(now)
  while ! grep -q "^$line" "$log"; do
    kill -0 "$gamePid" 2>/dev/null || fail "$label: the game ended before $thing began"
    [ $(( ($(now) - start) / 1000000 )) -lt 600000 ] || fail "$label: $thing did not begin within ten minutes"
    sleep 0.01
  done
}

watch_game() {
  local report=$1 log=$2 start
  shift 2
  rm -f "$report"
  "$endWatch" "$report" "$@" >"$log" 2>&1 &
  pid=$!
  start=$(now)
  until gamePid=$(awk '$1 == "pid" { print $2 }' "$report" 2>/dev/null) && [ -n "$gamePid" ]; do
    kill -0 "$pid" 2>/dev/null || fail "the watcher of $1 ended before it started it"
    [ $(( ($(now) - start) / 1000000 )) -lt 10000 ] || fail "the watcher did not start $1 within ten seconds"
    sleep 0.01
  done
  _game_runs_report=$report
}

end_by_sigterm() { end_by_signal "$1" "$2" TERM; }

end_by_signal() {
  local watcher=$1 label=$2 sig=$3 start ended
  start=$(now)
  kill "-$sig" "$watcher"
  while kill -0 "$watcher" 2>/dev/null; do
    [ $(( ($(now) - start) / 1000000 )) -lt "$endCapMs" ] || fail "$label: the game did not end within $endCapMs ms of SIG$sig"
    sleep 0.01
  done
  wait "$watcher" 2>/dev/null || true
  pid=
  ended=$(grep '^end ' "$_game_runs_report" || true)
  [ -n "$ended" ] || fail "$label: the watcher did not say how the game ended"
  read -r _ _ status _ spent _ wall <<<"$ended"
}

play_field() {
  local c=$1 root=$work/$1
  local TIMEFORMAT='%U %S'
  { time (cd "$root" && "$autoplay" --root . --frames "$frames" --input "$input" --rss-every 500 \
      >"$work/$c.log" 2>&1); } 2>"$work/$c.time" || fail "$c: lakesong-autoplay failed: $(tail -5 "$work/$c.log")"
  awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$work/$c.time" >"$work/$c.cpu"
  grep -q "^autoplay: $frames frames, state FIELD" "$work/$c.log" ||
    fail "$c: the run did not end in the field: $(grep '^autoplay: [0-9]* frames' "$work/$c.log")"
}

heapAt() { sed -n "s/^autoplay: frame $2 rss .*heap used \([0-9]*\) .*/\1/p" "$work/$1.log"; }
