#!/usr/bin/env bash
# The game in a real X window (Xvfb, no desktop): the window shows the same
# title as a headless run; the game ends within a second of the close box on
# the title (answering yes when SDL can show its question box there; where
# it cannot, the player's request holds); a click on the main title starts the game, and it ends within a
# second of SIGTERM.
#   real-window.sh GAME AUTOPLAY PROBE DEMO_ROOT WORK [LIMIT_MS]
# LIMIT_MS (1000) is how soon the game must end; a sanitizer build, which
# checks the whole heap for leaks on the way out, is given longer.
set -euo pipefail
game=$1 autoplay=$2 probe=$3 demo=$4 work=$5 limit=${6:-1000}
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cp -r "$demo" "$work/root"
mkdir -p "$work/root/SaveData"
cd "$work/root"

# The headless frame of the main title (shown from frame 410).
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  "$autoplay" --root . --frames 481 --shot 480:"$work/title.png" >"$work/autoplay.log"
rm -rf SaveData && mkdir SaveData

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
gamepid=
log=
cleanup() {
  if [ -n "$gamepid" ]; then kill -KILL "$gamepid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
# In a real window SDL loads the X11 libraries itself and unloads them at
# shutdown. Now and then something is left behind after the question box
# (two 56-byte blocks) that, once its library is unloaded, can no longer be
# traced to it, so no suppression can name it. The game's own leaks are
# checked by every other sanitizer run, headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() {
  echo "real window: $*"
  cat "$log" 2>/dev/null || true
  exit 1
}

# Waits up to the limit for the game to end; false when it goes on.
ended() {
  local start=$(date +%s%N)
  for _ in $(seq $((limit / 10))); do
    if ! kill -0 "$gamepid" 2>/dev/null; then
      wait "$gamepid" || true
      echo "ended after $(( ($(date +%s%N) - start) / 1000000 )) ms of $1"
      gamepid=
      return 0
    fi
    sleep 0.01
  done
  return 1
}
endsInTime() {
  ended "$1" || fail "the game did not end within $limit ms of $1"
}

# Waits until the window shows the headless frame of the main title.
showsTitle() {
  local shown=
  for _ in $(seq 120); do
    if "$probe" compare "$window" "$work/title.png" >"$work/compare.log"; then shown=1; break; fi
    sleep 0.25
  done
  if [ -z "$shown" ]; then
    "$probe" capture "$window" "$work/window.png" || true
    fail "the window never showed the title: $(cat "$work/compare.log")"
  fi
  echo "title shown: $(cat "$work/compare.log")"
}

startGame() {
  log=$work/$1.log
  "$game" >"$log" 2>&1 &
  gamepid=$!
  window=$("$probe" wait "$gamepid" 30) || fail "no window"
}

# The close box on the title.
startGame close-box
# The title sequence runs on real time; a loaded machine may be slower.
showsTitle
"$probe" close "$window"
# Where SDL can show its question box it asks, and Yes closes; where it
# cannot, the request holds and the game ends at once.
if ! ended "the close box"; then
  "$probe" answer "ゲーム終了確認" 10 || fail "neither ended nor asked after the close box"
  echo "asked: 本当に終了しますか？"
  endsInTime "yes to the close question"
fi

# Through the title to the click, then SIGTERM.
startGame sigterm
showsTitle
# A click on the main title starts a new game: the title goes.
"$probe" click "$window" 640 360
left=
for _ in $(seq 80); do
  if ! "$probe" compare "$window" "$work/title.png" >"$work/compare.log"; then left=1; break; fi
  sleep 0.25
done
[ -n "$left" ] || fail "the click did not leave the title"
kill -TERM "$gamepid"
endsInTime "SIGTERM"
