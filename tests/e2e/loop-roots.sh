# Game roots whose scripts never return, one kind of endless script a root,
# all on the shore where a new game begins (sourced by
# tests/e2e/script-loops.sh and bench/script-loops.sh).
#
#   loop_cases                          the cases, one a line
#   make_loop_root CASE DEMO_SRC DEMO_ROOT GDTOOL ROOT
#
# DEMO_SRC is the demo's sources (demo/), DEMO_ROOT the built demo root. Each
# looping script first prints the line "loop-entered" (scripts reach no
# files), so a caller that watches the game's output sees when the loop has
# begun.
#
#   ai       the shore frog's step (the frogs appear at once)
#   cause    the memory stone's cause()
#   portal   canEnter() of the door back to the bedroom (given a script)
#   pcall    a cause() that catches every stop with pcall and loops on
#   find     a cause() matching a pattern that backtracks without end
#   rep      a cause() repeating the empty string two thousand million times
#   sethook  a cause() that takes the count hook away and loops
#   none     (not a loop case) the demo as it is, to compare with

loop_cases() {
  printf '%s\n' ai cause portal pcall find rep sethook
}

# The stone's cause() replaced by BODY (run after the marker is removed).
_loop_cause() {
  printf '\nfunction cause()\n  print("loop-entered")\n  %s\n  return 0\nend\n' "$2" \
    >>"$1/scripts/event/kiroku_select.lua"
}

make_loop_root() {
  local case=$1 demo=$2 demoRoot=$3 gdtool=$4 root=$5
  local src
  src=$(mktemp -d)
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  case $case in
    none) ;;
    ai)
      sed -i 's/appearFrameMax = 600, appearFrameMin = 300/appearFrameMax = 2, appearFrameMin = 1/' \
        "$src/tables/MapData/game_start_map.lua"
      printf '\nfunction kaeruAI(id)\n  print("loop-entered")\n  while true do end\nend\n' \
        >>"$src/scripts/ai/kaeru.lua"
      ;;
    cause) _loop_cause "$src" 'while true do end' ;;
    portal)
      sed -i 's/S.portal(0, 50, 40, "cunya_bedroom", 1)/S.portal(0, 50, 40, "cunya_bedroom", 1, { scriptName = "ferry" })/' \
        "$src/tables/MapData/game_start_map.lua"
      printf '\nfunction canEnter()\n  print("loop-entered")\n  while true do end\nend\n' \
        >>"$src/scripts/event/portal/ferry.lua"
      ;;
    pcall) _loop_cause "$src" 'while true do pcall(function() while true do end end) end' ;;
    find) _loop_cause "$src" 'string.find(string.rep("a", 40), string.rep("a*", 40) .. "b")' ;;
    rep) _loop_cause "$src" 'string.rep("", 2147483647)' ;;
    sethook) _loop_cause "$src" 'debug.sethook() while true do end' ;;
    *)
      echo "no loop case $case" >&2
      rm -rf "$src"
      return 2
      ;;
  esac
  rm -rf "$root"
  cp -r "$demoRoot" "$root"
  "$gdtool" build "$src" "$root" >/dev/null
  rm -rf "$src"
  mkdir -p "$root/SaveData"
}
