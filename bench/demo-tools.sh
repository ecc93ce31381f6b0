# shellcheck shell=bash
# shellcheck disable=SC2034  # autoplay and gdtool are for the sourcing script
# The programs the script benchmarks play the demo with (sourced by
# bench/script-floods.sh and bench/script-loops.sh):
#
#   demo_tools BUILD_DIR   sets $autoplay and $gdtool, ends the script with
#                          status 2 when they or the demo root are not built,
#                          and plays headless from then on

demo_tools() {
  autoplay=$1/app/lakesong-autoplay
  gdtool=$1/tools/gdtool/gdtool
  [ -x "$autoplay" ] && [ -x "$gdtool" ] || { echo "build lakesong-autoplay and gdtool in $1" >&2; exit 2; }
  [ -d "$1/demo-root/GameData" ] || { echo "build the demo-root target in $1" >&2; exit 2; }
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
}
