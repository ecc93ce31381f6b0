#!/usr/bin/env bash
# The script sandbox through the real game: new games whose memory stone's
# cause() is a probe (one game root a case, made from the demo), played
# headless from the title into the shore with a kept save in SaveData/:
# - refused: a cause() that tries what no script may (delete the save, end
#   the game, open a file, load bytecode, unpack or insert past the int
#   range, format an integer no integer holds, set the locale) writes its
#   one line, "sandbox: all refused";
# - sort: a cause() that loops on sorts of a long table (work in C the
#   count alone does not see) is stopped and switched off with one line;
# - lookup: a metatable on the globals whose __index loops when the game
#   looks up cause() is stopped and switched off with one line;
# - flood: a cause() that raises an error of megabytes at every poll, and
#   the game-wide event's the same: each is reported once, its lines cut,
#   and polled on with its failures counted: the console stays under 1 MB a
#   minute of play;
# each run ends normally at its last frame with the save as it was, and no
# line of the run but the case's own differs from the demo's ("none"); the
# stopped cases play on at the demo's cost, by the count of the scripts'
# work the run prints at its end (the same on any machine, however busy):
# a stopped probe spends its set-up and the one call the budget stopped,
# within two calls' budgets more than the demo (a probe left running would
# spend a budget again at each of the 175 frames in the field). Then:
# - sigterm: a cause() that spends each frame comparing long strings (work
#   in C between two instructions) is running when one SIGTERM comes: the
#   game ends with status 0, having spent at most LIMIT_MS of processor time
#   after the signal (tests/e2e/game-runs.sh).
#
#   sandbox.sh AUTOPLAY GDTOOL END_WATCH DEMO_SRC DEMO_ROOT TITLE_INPUT SAVE WORK [LIMIT_MS]
set -euo pipefail
autoplay=$1 gdtool=$2 endWatch=$3 demo=$4 demoRoot=$5 input=$6 save=$7 work=$8 limit=${9:-1000}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/game-runs.sh"
rm -rf "$work"
mkdir -p "$work"
game_runs_begin sandbox

# The stone's cause() replaced by the case's code (appended to its script).
probe() {
  case $1 in
    none) ;;
    refused)
      cat <<'EOF'
local probed = false
function cause()
  if not probed then
    probed = true
    local escaped = {}
    local function try(what, f) if pcall(f) then escaped[#escaped + 1] = what end end
    try('os.remove', function() os.remove('SaveData/SaveData') end)
    try('os.rename', function() os.rename('SaveData/SaveData', 'gone') end)
    try('os.exit', function() os.exit(7) end)
    try('io', function() io.open('SaveData/SaveData', 'w') end)
    try('bytecode', function() assert(loadstring('\27Lua\81\0\1\4\8\4\8\0'))() end)
    try('unpack', function() unpack({}, -2^31, 2^31 - 1) end)
    try('insert', function() table.insert({}, 2^31, 1) end)
    try('format', function() string.format('%d', 1e308) end)
    try('setlocale', function() os.setlocale('C') end)
    print('sandbox: ' .. (#escaped == 0 and 'all refused' or table.concat(escaped, ' ')))
  end
  return 0
end
EOF
      ;;
    sort)
      cat <<'EOF'
local t = {}
for i = 1, 50000 do t[i] = (i * 7919) % 50000 end
function cause()
  while true do table.sort(t) table.sort(t, function(a, b) return a > b end) end
end
EOF
      ;;
    lookup)
      cat <<'EOF'
cause = nil
setmetatable(_G, {__index = function(t, k) if k == 'cause' then while true do end end end})
EOF
      ;;
    flood)
      cat <<'EOF'
function cause()
  error(string.rep('x', 4000000))
end
EOF
      ;;
    sigterm)
      cat <<'EOF'
local s
function cause()
  s = s or string.rep('a', 1000000)
  print('loop-entered')
  for i = 1, 20 do local _ = s < s end
  return 0
end
EOF
      ;;
  esac
}

make_root() {
  local c=$1 root=$work/$1 src
  src=$(mktemp -d)
  cp -r "$demo/tables" "$demo/scripts" "$src/"
  probe "$c" >>"$src/scripts/event/kiroku_select.lua"
  [ "$c" != flood ] || probe "$c" >>"$src/scripts/event/utils/all_time.lua"
  cp -r "$demoRoot" "$root"
  "$gdtool" build "$src" "$root" >/dev/null
  rm -rf "$src"
  mkdir -p "$root/SaveData"
  cp "$save" "$root/SaveData/SaveData"
}

# Plays the case's game to frame 700: its scripts' work (units and calls,
# from the run's end report) goes to WORK/CASE.work, its own lines (without
# the run's reports) to WORK/CASE.lines.
play() {
  local c=$1 root=$work/$1
  (cd "$root" && "$autoplay" --root . --frames 700 --input "$input" >"$work/$c.log" 2>&1) ||
    fail "$c: lakesong-autoplay failed: $(tail -5 "$work/$c.log")"
  grep -q "^autoplay: 700 frames" "$work/$c.log" || fail "$c: the run did not reach its last frame"
  sed -n 's/^autoplay: script work \([0-9]*\) in \([0-9]*\) calls$/\1 \2/p' "$work/$c.log" >"$work/$c.work"
  [ -s "$work/$c.work" ] || fail "$c: no script work in the run's end report"
  cmp -s "$save" "$root/SaveData/SaveData" || fail "$c: the save changed"
  grep -v '^autoplay: ' "$work/$c.log" >"$work/$c.lines" || true
}

for c in none refused sort lookup flood; do
  make_root "$c"
  play "$c"
done
read -r noneUnits noneCalls <"$work/none.work"
budget=$(sed -n 's/^autoplay: largest script call [0-9]* of \([0-9]*\) .*/\1/p' "$work/none.log")
[ -n "$budget" ] || fail "none: no call's budget in the run's end report"
echo "none: script work $noneUnits units in $noneCalls calls"
for c in refused sort lookup flood; do
  extra=$(grep -vxF -f "$work/none.lines" "$work/$c.lines" || true)
  case $c in
    refused)
      [ "$extra" = "sandbox: all refused" ] || fail "$c: the run's own lines are: $extra"
      ;;
    flood)
      # 700 frames are under 12 seconds of play: a megabyte a minute is
      # 200,000 bytes.
      bytes=$(wc -c <<<"$extra")
      [ "$bytes" -le 200000 ] || fail "$c: $bytes bytes of console"
      [ "$(grep -v '^同じエラーがここまでに' <<<"$extra" | grep -c "のcauseの中身が不正です")" = 2 ] ||
        fail "$c: not each reported once: $(cut -c1-200 <<<"$extra")"
      echo "$c: $bytes bytes of console"
      ;;
    *)
      [ "$(grep -c "$switchedOff" <<<"$extra")" = 1 ] || fail "$c: not switched off with one line: $extra"
      # The stop's report and the line that switches it off, once (and the
      # line that says the rest of that frame's scripts wait for the next).
      [ "$(grep -cv "次のフレームに回します" <<<"$extra")" -le 4 ] || fail "$c: more than the stop's report: $extra"
      ;;
  esac
  read -r caseUnits caseCalls <"$work/$c.work"
  more=$((caseUnits - noneUnits))
  # The flood's cause() is polled on: it costs its own work (a string of
  # megabytes) at every poll, as one that returned would.
  [ "$c" = flood ] || [ "$more" -le $((2 * budget)) ] ||
    fail "$c: script work $caseUnits units in $caseCalls calls, $more more than none's"
  echo "$c: script work $more units more than none's, in $caseCalls calls; $(head -1 <<<"$extra" | cut -c1-160)"
done

make_root sigterm
root=$work/sigterm
watch_game "$work/sigterm.end" "$work/sigterm.log" env -C "$root" "$autoplay" --root . --frames 1000000 --input "$input"
await_line "$pid" "$work/sigterm.log" loop-entered sigterm "its probe"
# Well inside the probe's frames.
sleep 0.5
end_by_sigterm "$pid" sigterm
echo "sigterm: ended with status $status, $spent ms of processor time after SIGTERM ($wall ms of the clock)"
[ "$status" = 0 ] || fail "sigterm: status $status"
[ "$spent" -le "$limit" ] || fail "sigterm: $spent ms of processor time after SIGTERM"
cmp -s "$save" "$root/SaveData/SaveData" || fail "sigterm: the save changed"
