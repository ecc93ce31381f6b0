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
# stopped cases play on at the demo's cost: the whole run takes no more than
# EXTRA_MS of processor time more than the demo's (a probe left running
# would take that in a few dozen of the 175 frames in the field; processor
# time, unlike frames per second, holds on a busy machine). Then:
# - sigterm: a cause() that spends each frame comparing long strings (work
#   in C between two instructions) is running when one SIGTERM comes: the
#   game ends with status 0 within LIMIT_MS.
#
#   sandbox.sh AUTOPLAY GDTOOL DEMO_SRC DEMO_ROOT TITLE_INPUT SAVE WORK [LIMIT_MS] [EXTRA_MS]
set -euo pipefail
autoplay=$1 gdtool=$2 demo=$3 demoRoot=$4 input=$5 save=$6 work=$7 limit=${8:-200} extraMs=${9:-1500}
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

# Plays the case's game to frame 700: its processor time in milliseconds
# goes to WORK/CASE.cpu, its own lines (without the frame reports) to
# WORK/CASE.lines.
play() {
  local c=$1 root=$work/$1
  local TIMEFORMAT='%U %S'
  { time (cd "$root" && "$autoplay" --root . --frames 700 --input "$input" >"$work/$c.log" 2>&1); } \
    2>"$work/$c.time" || fail "$c: lakesong-autoplay failed: $(tail -5 "$work/$c.log")"
  awk '{ printf "%d\n", ($1 + $2) * 1000 }' "$work/$c.time" >"$work/$c.cpu"
  grep -q "^autoplay: 700 frames" "$work/$c.log" || fail "$c: the run did not reach its last frame"
  cmp -s "$save" "$root/SaveData/SaveData" || fail "$c: the save changed"
  grep -v '^autoplay: ' "$work/$c.log" >"$work/$c.lines" || true
}

for c in none refused sort lookup flood; do
  make_root "$c"
  play "$c"
done
noneCpu=$(cat "$work/none.cpu")
echo "none: $noneCpu ms of processor time"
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
  caseCpu=$(cat "$work/$c.cpu")
  # The flood's cause() is polled on: it costs its own work (a string of
  # megabytes) at every poll, as one that returned would.
  [ "$c" = flood ] || [ "$caseCpu" -le $((noneCpu + extraMs)) ] || fail "$c: $caseCpu ms of processor time"
  echo "$c: $caseCpu ms of processor time; $(head -1 <<<"$extra" | cut -c1-160)"
done

make_root sigterm
root=$work/sigterm
(cd "$root" && exec "$autoplay" --root . --frames 1000000 --input "$input") >"$work/sigterm.log" 2>&1 &
pid=$!
await_line "$pid" "$work/sigterm.log" loop-entered sigterm "its probe"
# Well inside the probe's frames.
sleep 0.5
end_by_sigterm "$pid" sigterm 5000 0.001
echo "sigterm: ended $took ms after SIGTERM, status $status"
[ "$status" = 0 ] || fail "sigterm: status $status"
[ "$took" -le "$limit" ] || fail "sigterm: $took ms"
cmp -s "$save" "$root/SaveData/SaveData" || fail "sigterm: the save changed"
