#!/usr/bin/env bash
# SIGTERM and SIGINT end the game with status 0, having spent at most
# LIMIT_MS of processor time after the signal (tests/e2e/game-runs.sh),
# whenever they come:
# - start-up: the game (headless, and in a real window where Xvfb is there:
#   the renderer's child process, the window) sent one signal at several
#   moments after it catches them (from its first instructions in main: the
#   moments before are the dynamic loader's), through the window, the title's
#   first loads and the title;
# - a menu: the game menu open over the field (lakesong-autoplay, the same
#   loop, with the menu opened by a right click and left open).
# Each line gives the moment, the signal, the status, the processor time
# after the signal and how soon by the clock it ended.
#   end-signals.sh GAME AUTOPLAY END_WATCH DEMO_ROOT MENU_INPUT WORK [LIMIT_MS]
set -euo pipefail
game=$1 autoplay=$2 endWatch=$3 demo=$4 menuInput=$5 work=$6 limit=${7:-1000}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game-runs.sh"
game_runs_begin end-signals
rm -rf "$work"
mkdir -p "$work"
cp -r "$demo" "$work/root"
mkdir -p "$work/root/SaveData"
cd "$work/root"

# Waits (up to a minute: a hang, not a slow start) until PID catches
# SIGTERM: its SigCgt mask has bit 14 set once it runs the game (until then
# PID is the watcher's copy that starts it, or env, whose handlers are not
# the game's).
await_caught() {
  local start mask
  start=$(now)
  while :; do
    mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true)
    [ -n "$mask" ] || fail "the game ended before it caught the signals"
    if [ "$(readlink "/proc/$1/exe" 2>/dev/null)" = "$(readlink -f "$2")" ] && (( (16#$mask >> 14) & 1 )); then
      return
    fi
    [ $(( ($(now) - start) / 1000000 )) -lt 60000 ] || fail "the game did not catch SIGTERM within a minute"
    sleep 0.001
  done
}

# One start-up case: LABEL DELAY_MS SIGNAL, with the game's environment in
# the rest of the arguments.
startup_case() {
  local label=$1 delay=$2 sig=$3
  shift 3
  watch_game "$work/$label-$delay-$sig.end" "$work/$label-$delay-$sig.log" env "$@" "$game"
  await_caught "$gamePid" "$game"
  [ "$delay" = 0 ] || sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  end_by_signal "$pid" "$label $delay ms $sig" "$sig"
  echo "$label: $sig $delay ms after it was caught: status $status, $spent ms of processor time after it ($wall ms of the clock)"
  [ "$status" = 0 ] || fail "$label: $sig at $delay ms: status $status ($(tail -3 "$work/$label-$delay-$sig.log"))"
  [ "$spent" -le "$limit" ] || fail "$label: $sig at $delay ms: $spent ms of processor time after it"
}

headless=(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software)
for delay in 0 2 5 10 20 50 100 200 400 800; do startup_case headless "$delay" TERM "${headless[@]}"; done
for delay in 0 30 300; do startup_case headless "$delay" INT "${headless[@]}"; done

if command -v Xvfb >/dev/null; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true; _game_runs_cleanup' EXIT
  for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  # The X libraries SDL unloads at its end may leave blocks no suppression
  # can name (as in real-window.sh): the leak check is the headless runs'.
  window=(-u SDL_VIDEODRIVER -u SDL_RENDER_DRIVER DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0")
  for delay in 0 5 20 50 100 200 400 1000; do startup_case window "$delay" TERM "${window[@]}"; done
  startup_case window 30 INT "${window[@]}"
else
  echo "window: Xvfb is not installed, the window's start-up is not tried"
fi

# The menu: opened at frame 700 and left open; the signal comes once the
# frame after it has been saved.
watch_game "$work/menu.end" "$work/menu.log" env "${headless[@]}" "$autoplay" --root . --frames 1000000 \
  --input "$menuInput" --shot 760:"$work/menu.png"
await_line "$pid" "$work/menu.log" "autoplay: frame 760 saved" menu "the menu"
sleep 0.3
end_by_signal "$pid" menu TERM
echo "menu: TERM with the menu open: status $status, $spent ms of processor time after it ($wall ms of the clock)"
[ "$status" = 0 ] || fail "menu: status $status ($(tail -3 "$work/menu.log"))"
[ "$spent" -le "$limit" ] || fail "menu: $spent ms of processor time after TERM"
