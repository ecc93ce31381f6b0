#!/bin/sh
# Start-up as a whole process: lakesong-autoplay started on a copy of the
# demo game root, run to the end of its first title frame (--frames 1) and
# closed. Prints each run's wall, user and system time and page faults,
# then the minimum and median of the wall time, of the CPU time (user +
# system) and of the page faults (minor and major), and the load the runs
# started under: on a busy machine the CPU time and the page faults are the
# figures to compare.
#
#   bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build, 9)
set -eu
build=${1:-build}
runs=${2:-9}
autoplay=$build/app/lakesong-autoplay
root=$build/demo-root
[ -x "$autoplay" ] || { echo "no $autoplay: build lakesong-autoplay" >&2; exit 2; }
[ -d "$root/GameData" ] || { echo "no $root: build the demo-root target" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root" "$work/root"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
i=0
while [ "$i" -lt "$runs" ]; do
  /usr/bin/time -f '%e %U %S %R %F' -o "$work/time" "$autoplay" --root "$work/root" --frames 1 >/dev/null
  read -r wall user sys minor major <"$work/time"
  echo "run $i: wall ${wall}s user ${user}s sys ${sys}s page faults $((minor + major))"
  echo "$wall $(echo "$user $sys" | awk '{print $1 + $2}') $((minor + major))" >>"$work/all"
  i=$((i + 1))
done
# summary FORMAT: the minimum and median of the numbers read, one a line.
summary() {
  sort -n | awk -v f="$1" '{v[NR] = $1} END {printf "min " f " median " f "\n", v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}
echo "wall: $(cut -d' ' -f1 "$work/all" | summary '%.3fs')"
echo "cpu:  $(cut -d' ' -f2 "$work/all" | summary '%.3fs')"
echo "page faults: $(cut -d' ' -f3 "$work/all" | summary '%.0f')"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
