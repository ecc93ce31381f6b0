# shellcheck shell=bash
# shellcheck disable=SC2034  # switchedOff, took and status are for the sourcing script
# What the script e2e checks share (sourced by tests/e2e/sandbox.sh,
# tests/e2e/script-loops.sh, tests/e2e/author-mistakes.sh and
# tests/e2e/end-signals.sh):
#
#   game_runs_begin NAME     fail() prefixing its lines with "NAME: ", now()
#                            in nanoseconds, the switched-off line's text in
#                            $switchedOff, and the game in $pid (when set)
#                            killed on exit
#   await_line PID LOG LINE LABEL THING
#                            waits up to two minutes for a line starting with
#                            LINE in LOG while PID runs
#   end_by_signal PID LABEL CAP_MS POLL_S SIGNAL
#                            sends PID one SIGNAL (TERM, INT) and waits up to
#                            CAP_MS for it to end, polling every POLL_S
#                            seconds: sets $took (milliseconds) and $status,
#                            clears $pid
#   end_by_sigterm PID LABEL CAP_MS POLL_S
#                            end_by_signal with SIGTERM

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
    [ $(( ($(now) - start) / 1000000 )) -lt 120000 ] || fail "$label: $thing did not begin within two minutes"
    sleep 0.01
  done
}

end_by_sigterm() { end_by_signal "$1" "$2" "$3" "$4" TERM; }

end_by_signal() {
  local gamePid=$1 label=$2 cap=$3 poll=$4 sig=$5 start
  start=$(now)
  kill "-$sig" "$gamePid"
  while kill -0 "$gamePid" 2>/dev/null; do
    [ $(( ($(now) - start) / 1000000 )) -lt "$cap" ] || fail "$label: the game did not end within $cap ms of SIG$sig"
    sleep "$poll"
  done
  took=$(( ($(now) - start) / 1000000 ))
  status=0
  wait "$gamePid" 2>/dev/null || status=$?
  pid=
}
