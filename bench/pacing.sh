#!/bin/sh
# Frame pacing of the idle title in a real window: starts a private Xvfb
# display, runs bench_pacing in it and closes the display. Prints the load
# the run started and ended under; on a busy machine the intervals' tail
# shows the machine as much as the game.
#
#   bench/pacing.sh [BUILD_DIR]     (default: build)
set -eu
build=${1:-build}
bench=$build/bench/bench_pacing
[ -x "$bench" ] || { echo "no $bench: build bench_pacing" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 2; }
work=$(mktemp -d)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
i=0
while [ ! -s "$work/display" ] && [ "$i" -lt 100 ]; do sleep 0.1; i=$((i + 1)); done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
DISPLAY=:$(cat "$work/display") "$bench"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
