#!/usr/bin/env bash
# The game in a real X window (Xvfb, no desktop): the window shows the same
# title as a headless run, drawn without a GL driver in the process; the close box asks in the game's own window
# (its picture leaves the title): a click on "いいえ" keeps the game on the
# title, after a second close box Return at once keeps it too (the
# question starts on "いいえ"), and after a third Left and Return ("はい")
# end it soon with exit status 0; a click on the main title starts the
# game, and it ends soon after SIGTERM, with status 0; cut off from
# the display in the field (xkill), it ends soon with the X
# library's status 1 and nothing torn down under the frame (no abort).
#   real-window.sh GAME AUTOPLAY PROBE END_WATCH DEMO_ROOT WORK [LIMIT_MS] [SLOWNESS]
# "Soon" is at most LIMIT_MS (5000) of processor time spent by the game
# after the key, the signal or the cut (the game runs under END_WATCH,
# tests/e2e/EndWatch.cpp): a busy machine keeps the game waiting for a core
# after it, however little it does, but does not make it do more; a
# sanitizer build, slower, is given more.
# Every step waits for what it looks for (the window mapped, its pixels
# changed, the process gone) up to its own limit, far past what it takes
# on a busy machine and scaled by SLOWNESS (1; a sanitizer build runs
# several times slower), and a step that runs out fails with its name and
# how long it waited.
set -euo pipefail
game=$1 autoplay=$2 probe=$3 endWatch=$4 demo=$5 work=$6 limit=${7:-5000} slow=${8:-1}
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is not installed (scripts/install-deps.sh installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cp -r "$demo" "$work/root"
mkdir -p "$work/root/SaveData"
cd "$work/root"

current=
stepStart=0
log=
# step NAME SECONDS: starts a step; its limit (scaled) is left in $stepLimit.
step() {
  [ -z "$current" ] || echo "  took $((SECONDS - stepStart)) s"
  current=$1
  stepLimit=$(( $2 * slow ))
  stepStart=$SECONDS
  echo "step: $current (limit $stepLimit s)"
}
fail() {
  echo "real window: step '$current' failed after $((SECONDS - stepStart)) s of its $stepLimit s: $*"
  if [ -n "$log" ]; then
    echo "--- the game's output ($log)"
    cat "$log" 2>/dev/null || true
  fi
  exit 1
}

step "headless frame of the main title" 120
# The main title is shown from frame 410.
rc=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  timeout "$stepLimit" "$autoplay" --root . --frames 481 --shot 480:"$work/title.png" >"$work/autoplay.log" || rc=$?
[ "$rc" = 124 ] && fail "ran out"
[ "$rc" = 0 ] || fail "lakesong-autoplay exited with $rc: $(cat "$work/autoplay.log")"
rm -rf SaveData && mkdir SaveData

step "Xvfb display" 30
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
gamepid=
watcher=
cleanup() {
  if [ -n "$watcher" ]; then kill -KILL "$watcher" 2>/dev/null || true; fi
  if [ -n "$gamepid" ]; then kill -KILL "$gamepid" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
# Xvfb writes its display number once it accepts connections.
while [ ! -s "$work/display" ]; do
  kill -0 "$xvfb" 2>/dev/null || fail "Xvfb ended: $(cat "$work/xvfb.log")"
  [ $((SECONDS - stepStart)) -lt "$stepLimit" ] || fail "ran out"
  sleep 0.05
done
export DISPLAY=:$(head -n1 "$work/display")
unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
export SDL_AUDIODRIVER=dummy
# In a real window SDL loads the X11 libraries itself and unloads them at
# shutdown. Now and then something is left behind after the question box
# (two 56-byte blocks) that, once its library is unloaded, can no longer be
# traced to it, so no suppression can name it. The game's own leaks are
# checked by every other sanitizer run, headless.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Waits for the game to end after what the argument names (the watcher
# marked its moment), up to a minute (scaled): a hang, not a slow machine.
# Leaves its exit status in $status and fails when it spent more than
# LIMIT_MS of processor time after the moment.
status=
endsInTime() {
  local start=$SECONDS spent wall
  while kill -0 "$watcher" 2>/dev/null; do
    [ $((SECONDS - start)) -lt $((60 * slow)) ] || fail "the game did not end within $((60 * slow)) s of $1"
    sleep 0.01
  done
  wait "$watcher" || true
  watcher=
  gamepid=
  read -r _ _ status _ spent _ wall < <(grep '^end ' "$report") || fail "the watcher did not say how the game ended"
  echo "ended $spent ms of processor time after $1 ($wall ms of the clock), status $status"
  [ "$spent" -le "$limit" ] || fail "the game spent $spent ms of processor time after $1"
}

# Waits until the window shows the headless frame of the main title (the
# title sequence runs on real time).
showsTitle() {
  step "$1: the window shows the main title" 60
  if ! "$probe" await "$gamepid" "$work/title.png" "$stepLimit" shows >"$work/compare.log"; then
    "$probe" capture "$gamepid" "$work/window.png" || true
    fail "$(cat "$work/compare.log") (the window's last picture: $work/window.png)"
  fi
  echo "title $(cat "$work/compare.log")"
}

# Starts the game under the watcher: signals and marks go to $watcher, the
# probe looks at $gamepid.
startGame() {
  step "$1: the game's window" 40
  log=$work/$1.log
  report=$work/$1.end
  rm -f "$report"
  "$endWatch" "$report" "$game" >"$log" 2>&1 &
  watcher=$!
  until gamepid=$(awk '$1 == "pid" { print $2 }' "$report" 2>/dev/null) && [ -n "$gamepid" ]; do
    kill -0 "$watcher" 2>/dev/null || fail "the watcher ended before the game started"
    [ $((SECONDS - stepStart)) -lt "$stepLimit" ] || fail "ran out"
    sleep 0.01
  done
  "$probe" wait "$gamepid" "$stepLimit" >/dev/null || fail "no window"
}

# The close box clicked: the window's picture leaves the title for the
# question (the argument names the click in the failure).
asksToClose() {
  "$probe" close "$gamepid"
  "$probe" await "$gamepid" "$work/title.png" "$stepLimit" leaves >"$work/compare.log" ||
    fail "no question $1: $(cat "$work/compare.log")"
}

# The close box on the title: the question in the window, "いいえ", then
# the close box again and Return for "はい".
startGame close-box
showsTitle close-box
# Xvfb has no GPU: the game draws with the software renderer, and the GL
# driver it was asked of (Mesa's software rasteriser, LLVM) never comes into
# its process.
step "close-box: no GL driver in the game" 30
gl=$(grep -E '_dri\.so|libLLVM|libGLX_mesa|libgallium' "/proc/$gamepid/maps" | awk '{print $6}' | sort -u || true)
[ -z "$gl" ] || fail "the game maps a GL driver: $gl"
step "close-box: the window asks" 30
asksToClose "over the title"
"$probe" capture "$gamepid" "$work/question.png" || true
echo "asked: $(cat "$work/compare.log") (the window's picture: $work/question.png)"
step "close-box: no keeps the game" 30
# The buttons' centres in the 1280 x 720 frame, which the window shows unscaled.
"$probe" click "$gamepid" 735 419
showsTitle close-box-no
kill -0 "$watcher" 2>/dev/null || fail "the game ended after no"
step "close-box: Return at once keeps the game" 30
asksToClose "after the second close box"
"$probe" key "$gamepid" Return
showsTitle close-box-return
kill -0 "$watcher" 2>/dev/null || fail "the game ended on Return: the question did not start on no"
step "close-box: the game ends after yes" 30
asksToClose "after the third close box"
"$probe" key "$gamepid" Left
kill -USR1 "$watcher"
"$probe" key "$gamepid" Return
endsInTime "yes to the close question"
[ "$status" = 0 ] || fail "the game ended with status $status after yes"

# A click on the main title starts the game: the window leaves the title.
leavesTitle() {
  step "$1: a click on the main title leaves it" 40
  "$probe" click "$gamepid" 640 360
  "$probe" await "$gamepid" "$work/title.png" "$stepLimit" leaves >"$work/compare.log" ||
    fail "the click did not leave the title: $(cat "$work/compare.log")"
  echo "title $(cat "$work/compare.log")"
}

# Through the title to the click, then SIGTERM.
startGame sigterm
showsTitle sigterm
leavesTitle sigterm
step "sigterm: the game ends" 60
# Mostly while the first map loads: the load's own message pump ends the
# process there, which must not crash on its way out.
kill -TERM "$watcher"
endsInTime "SIGTERM"
[ "$status" = 0 ] || fail "the game ended with status $status after SIGTERM"

# Cut off from the display in the field (xkill, or a session ending under
# the game): the X library ends the process from inside the frame with
# exit(1), which must not take the live game apart under that frame.
startGame disconnect
showsTitle disconnect
leavesTitle disconnect
# A few seconds into the shore: the map, its characters and their scripts
# are live.
sleep $((3 * slow))
step "disconnect: the game ends" 60
kill -USR1 "$watcher"
"$probe" disconnect "$gamepid"
endsInTime "the display connection cut"
if grep -Eq "corrupted|double free|Sanitizer|Aborted|Segmentation" "$log"; then fail "the exit broke down"; fi
[ "$status" = 1 ] || fail "the game ended with status $status when its display connection was cut"
echo "  took $((SECONDS - stepStart)) s"
