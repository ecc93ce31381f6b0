#!/bin/sh
# The time to the first lit title picture in a real window under load:
# starts a private Xvfb display, busies the machine with never-sleeping
# spinners (SPINNERS per core, default 2) and, when LOAD is set, that
# command too (a build, say), then starts the game STARTS times installed to
# a staging prefix (cmake --install) and STARTS times from the build, and
# watches its window from outside as a player would (xwindow-probe, built
# with the tests): when it was seen, first drawn, and lit (its mean
# brightness LIT of 255 or more, default 24: the maker's band half faded
# in), in ms from the moment the game was started. Prints each start, then
# the median and the longest of each, and how many were lit within 3 s.
# CPUS (a list as taskset takes it: 0 or 0-1) pins the spinners and the
# game to those cores, with SPINNERS per core there: a machine some times
# slower and busier than this one.
# When run as root the game runs as nobody with a home it cannot write (no
# cache of fonts or shaders can be kept), as on a locked-down desktop, and a
# data folder of its own for the saves.
#
#   bench/first-picture.sh [BUILD_DIR] [STARTS]     (defaults: build, 10)
#   SPINNERS=2 LOAD='make -C ../other -j8' bench/first-picture.sh
#   CPUS=0 SPINNERS=10 bench/first-picture.sh
set -eu
build=${1:-build}
starts=${2:-10}
spinners=${SPINNERS:-2}
lit=${LIT:-24}
probe=$build/tests/e2e/xwindow-probe
game=$build/app/lakesong
[ -x "$probe" ] || { echo "no $probe: build xwindow-probe" >&2; exit 2; }
[ -x "$game" ] || { echo "no $game: build lakesong" >&2; exit 2; }
[ -d "$build/demo-root/GameData" ] || { echo "no $build/demo-root: build the demo-root target" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
build=$(cd "$build" && pwd)
probe=$build/tests/e2e/xwindow-probe
game=$build/app/lakesong

work=$(mktemp -d)
chmod 755 "$work"
pids=""
loadpid=""
cleanup() {
  for p in $pids; do kill "$p" 2>/dev/null || true; done
  # The load's command may have started a tree of its own.
  if [ -n "$loadpid" ]; then kill -- "-$loadpid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

exec 3>"$work/display"
Xvfb -displayfd 3 -br -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids="$pids $!"
i=0
while [ ! -s "$work/display" ] && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$work/display")
export DISPLAY

# Who plays: nobody, with a home that cannot be written, when we may.
as=""
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  mkdir -m 555 "$work/home"
  mkdir -m 700 "$work/data"
  chown nobody:nogroup "$work/data"
  as="setpriv --reuid=nobody --regid=nogroup --clear-groups env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME"
  as="$as HOME=$work/home XDG_DATA_HOME=$work/data"
  who="nobody, a home it cannot write"
else
  who="$(id -un), home $HOME"
fi

pin=""
cores=$(nproc)
if [ -n "${CPUS:-}" ]; then
  pin="taskset -c $CPUS"
  cores=$(taskset -c "$CPUS" nproc)
fi
n=$((cores * spinners))
i=0
while [ "$i" -lt "$n" ]; do
  $pin sh -c 'while :; do :; done' &
  pids="$pids $!"
  i=$((i + 1))
done
if [ -n "${LOAD:-}" ]; then
  setsid sh -c "$LOAD" >"$work/load.log" 2>&1 &
  loadpid=$!
fi
sleep 2
echo "load: $n spinners ($spinners per core${CPUS:+ on cores $CPUS, where the game runs})${LOAD:+ and: $LOAD}; load average $(cut -d' ' -f1-3 /proc/loadavg); as $who"

# summary NAME COLUMN: the median and the longest of a column of the starts.
summary() {
  awk -v c="$2" '$c >= 0 {print $c}' "$work/starts" | sort -n |
    awk -v name="$1" '{v[NR] = $1} END {
      if (NR == 0) { printf "%s: never\n", name; exit }
      printf "%s: median %.0f ms, longest %.0f ms\n", name,
        (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
}

# run NAME GAME ROOT
run() {
  echo "== $1"
  : >"$work/starts"
  i=0
  while [ "$i" -lt "$starts" ]; do
    since=$(date +%s%N)
    # shellcheck disable=SC2086  # $pin and $as are words
    $pin $as "$2" "$3" >/dev/null 2>"$work/game.log" &
    gamepid=$!
    seen=$("$probe" lit "$gamepid" "$lit" 60 "$since" || true)
    kill "$gamepid" 2>/dev/null || true
    wait "$gamepid" 2>/dev/null || true
    echo "start $i: $seen ms"
    echo "$seen" | awk '{print $2, $4, $6}' >>"$work/starts"
    i=$((i + 1))
    sleep 0.3
  done
  summary window 1
  summary "first drawn" 2
  summary lit 3
  echo "lit within 3 s: $(awk '$3 >= 0 && $3 <= 3000' "$work/starts" | wc -l) of $starts"
}
run installed "$work/prefix/bin/lakesong" "$work/prefix/share/lakesong/demo"
run "from the build" "$game" "$build/demo-root"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
