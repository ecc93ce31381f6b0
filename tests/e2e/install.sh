#!/usr/bin/env bash
# The install as a player gets it: `cmake --install` into a fresh prefix
# (with a space, '$' and '"' in its path) puts the game in bin/, the demo in
# share/lakesong/demo (without the build's saves), the icon in every size,
# a desktop entry whose command names the installed game and root with its
# AppStream metainfo (valid), and the manual pages (`man lakesong`). The
# installed tree is then made read-only and played by another user than
# its owner: the installed lakesong answers --version (with the demo's
# name for its root) and --help without a window and refuses an unknown
# option with status 2; a scripted journey (lakesong-autoplay on the
# installed root) saves its record into $XDG_DATA_HOME/lakesong/demo-HASH;
# the entry's command plays headless with the saves in ~/.local/share (no
# XDG_DATA_HOME), writing nothing there before a save, and, where Xvfb is
# installed, in a real window titled with the demo's name, with ALSA as
# the sound driver. Nothing is written into the installed tree and nothing
# reaches the console but the game's own report of a missing sound device.
#   install.sh BUILD_DIR AUTOPLAY GDTOOL SAVE_INPUT WORK [PROBE] [SLOWNESS]
set -euo pipefail
build=$1 autoplay=$2 gdtool=$3 input=$4 work=$5 probe=${6:-} slow=${7:-1}

fail() {
  echo "install: $*"
  exit 1
}
# Sends SIGTERM to the game and waits for it. The game ends in its own way,
# or at its bound (200 ms of the signal; a sanitizer build on a machine
# loaded by a parallel test run) at once: status 0 both. How soon and how
# cleanly it ends is e2e_real_window's and e2e_end_signals' to judge, run
# alone. Anything else (a crash, a sanitizer's abort) fails.
endGame() {
  kill -TERM "$gamepid"
  rc=0
  wait "$gamepid" || rc=$?
  gamepid=
  [ "$rc" = 0 ] || fail "$1 ended with $rc at SIGTERM: $(cat "$2")"
}
# The lines of a console but a sanitizer build's list of the leak
# suppressions it used (a sanitizer's report fails the run by its status).
console() {
  grep -vE '^-+$|^Suppressions used:|^ +count +bytes +template|^ +[0-9]+ +[0-9]+ ' "$1" || true
}
# Makes the installed tree writable again, so that the next run can remove it.
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  [ -n "${gamepid:-}" ] && kill -KILL "$gamepid" 2>/dev/null || true
  [ -d "$work" ] && chmod -R u+w "$work" 2>/dev/null || true
}
trap cleanup EXIT
trap 'echo "install: line $LINENO: a command failed"' ERR
[ -d "$work" ] && chmod -R u+w "$work"
rm -rf "$work"
mkdir -p "$work"
prefix="$work/pre fix \$HOME \"q\""

# --- The install.
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
game="$prefix/bin/lakesong"
root="$prefix/share/lakesong/demo"
[ -x "$game" ] || fail "no program at $game"
[ -d "$root/GameData" ] && [ -f "$root/font/uzura.ttf" ] || fail "no demo root at $root"
[ ! -e "$root/SaveData" ] || fail "the build's saves were installed with the demo"
[ ! -e "$root/desktop" ] || fail "the icons were installed into the game root"
for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/lakesong.png"
  [ -f "$icon" ] || fail "no ${size} px icon"
  # The PNG signature, the header's chunk, its width and height.
  want=$(printf '89504e470d0a1a0a0000000d49484452%08x%08x' "$size" "$size")
  got=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  [ "$got" = "$want" ] || fail "the ${size} px icon is not a ${size} x ${size} PNG ($got)"
done
entry="$prefix/share/applications/lakesong.desktop"
[ -f "$entry" ] || fail "no desktop entry"
[ "$(head -n1 "$entry")" = "[Desktop Entry]" ] || fail "the entry has no [Desktop Entry] group"
for key in Type=Application Icon=lakesong Terminal=false; do
  grep -qx "$key" "$entry" || fail "the entry lacks $key"
done
grep -q '^Categories=Game;' "$entry" || fail "the entry is not in the games' category"
# The Exec value unescaped as the desktop entry rules read it: the string's
# escapes, then the quoting rules (a subset of the shell's), then '%%'.
exec_value=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_value" ] || fail "the entry has no Exec key"
unescaped=${exec_value//\\\\/\\}
eval "command=($unescaped)"
for i in "${!command[@]}"; do command[$i]=${command[$i]//%%/%}; done
[ "${#command[@]}" = 2 ] && [ "${command[0]}" = "$game" ] && [ "${command[1]}" = "$root" ] ||
  fail "the entry's command is not the installed game on the installed root: $exec_value"
# Beside the entry, what software centres read of it, valid where Debian's
# validator is installed (scripts/install-deps.sh installs it).
metainfo="$prefix/share/metainfo/org.lakesong.lakesong.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metainfo"
grep -q '<launchable type="desktop-id">lakesong.desktop</launchable>' "$metainfo" ||
  fail "the metainfo does not launch the entry"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/metainfo.txt" 2>&1 ||
    fail "the metainfo does not validate: $(cat "$work/metainfo.txt")"
fi
# The manual pages, found by man from the install's bin/ on the PATH.
[ -f "$prefix/share/man/man6/lakesong.6" ] && [ -f "$prefix/share/man/man1/gdtool.1" ] ||
  fail "no manual pages in $prefix/share/man"
if command -v man >/dev/null; then
  for page in lakesong gdtool; do
    out=$(env -u MANPATH PATH="$prefix/bin:/usr/bin:/bin" MANPAGER=cat MAN_KEEP_FORMATTING= man "$page" 2>&1) ||
      fail "man $page: $out"
    grep -q "^NAME" <<<"$out" && grep -q "$page" <<<"$out" || fail "man $page showed: $out"
  done
fi

# --- Read-only, played by someone else: root (which writes anywhere)
# plays as nobody, whose data folders are made for it.
chmod -R a-w "$prefix"
touch "$work/installed.stamp"
as_player=()
mkdir -p "$work/xdg" "$work/home"
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to play as another user"
  chown 65534:65534 "$work/xdg" "$work/home"
  chmod 755 "$work"
  as_player=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  "${as_player[@]}" test -x "$autoplay" -a -r "$input" ||
    fail "nobody cannot reach $autoplay or $input (the build tree must be readable by others)"
fi
export HOME="$work/home"
unset DISPLAY WAYLAND_DISPLAY XDG_DATA_HOME SDL_VIDEODRIVER SDL_AUDIODRIVER SDL_RENDER_DRIVER

# --- The command line, before anything starts (no display, no video driver:
# a window would fail).
out=$("${as_player[@]}" "$game" --version 2>"$work/err.txt") || fail "--version failed: $(cat "$work/err.txt")"
[[ "$out" =~ ^lakesong\ [0-9]+\.[0-9]+\.[0-9]+$ ]] && [ ! -s "$work/err.txt" ] || fail "--version said: $out $(cat "$work/err.txt")"
# With a game root, the game's own name.
out=$("${as_player[@]}" "$game" --version "$root" 2>"$work/err.txt") || fail "--version ROOT failed: $(cat "$work/err.txt")"
[ "$(sed -n 2p <<<"$out")" = "game: みずうみのうた" ] || fail "--version ROOT said: $out $(cat "$work/err.txt")"
out=$("${as_player[@]}" "$game" --help 2>"$work/err.txt") || fail "--help failed: $(cat "$work/err.txt")"
[[ "$out" == "Usage: lakesong [OPTIONS] [GAME_ROOT]"* ]] && [ ! -s "$work/err.txt" ] || fail "--help said: $out"
rc=0
out=$("${as_player[@]}" "$game" --frob "$root" 2>"$work/err.txt") || rc=$?
[ "$rc" = 2 ] && [ -z "$out" ] && [ "$(wc -l <"$work/err.txt")" = 1 ] && grep -q -- "--frob" "$work/err.txt" ||
  fail "an unknown option: status $rc, said: $out $(cat "$work/err.txt")"
written=$(find "$work/home" "$work/xdg" -mindepth 1)
[ -z "$written" ] || fail "the command line alone wrote files: $written"

# --- A journey saved at the bedroom's stone, the saves in $XDG_DATA_HOME.
headless=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software)
rc=0
(cd "$work" && "${as_player[@]}" "${headless[@]}" XDG_DATA_HOME="$work/xdg" \
  timeout $((600 * slow)) "$autoplay" --root "$root" --frames 1600 --input "$input") >"$work/journey.txt" 2>&1 || rc=$?
[ "$rc" = 0 ] || fail "the journey on the installed root failed ($rc): $(cat "$work/journey.txt")"
grep -q '^autoplay: 1600 frames' "$work/journey.txt" || fail "the journey did not run its frames: $(cat "$work/journey.txt")"
noise=$(console "$work/journey.txt" | grep -v '^autoplay: ' || true)
[ -z "$noise" ] || fail "the console shows more than the run's own lines: $noise"
saves=("$work"/xdg/lakesong/demo-*/SaveData)
[ "${#saves[@]}" = 1 ] && [ -f "${saves[0]}" ] || fail "no save file in the user's data folder: $(ls -R "$work/xdg")"
folder=$(basename "$(dirname "${saves[0]}")")
[[ "$folder" =~ ^demo-[0-9a-f]{16}$ ]] || fail "the save folder's name is $folder"
json=$("$gdtool" dump "${saves[0]}" --as save) || fail "the save file cannot be read"
[[ "$json" == *'"key": 1'* && "$json" == *cunya_bedroom* ]] || fail "record 1 does not hold the bedroom: $json"

# --- The entry's command, headless, saves in ~/.local/share: it starts,
# says nothing, writes nothing before a save (no folder, no file), and ends
# at SIGTERM.
"${as_player[@]}" "${headless[@]}" "${command[@]}" >"$work/headless.txt" 2>&1 &
gamepid=$!
# Playing the title a moment.
sleep $((2 * slow))
kill -0 "$gamepid" 2>/dev/null || fail "the entry's command ended by itself: $(cat "$work/headless.txt")"
endGame "the entry's command" "$work/headless.txt"
written=$(find "$work/home" -mindepth 1 -path "$work/home/.cache" -prune -o -print)
[ -z "$written" ] || fail "the game wrote before any save: $written"
noise=$(console "$work/headless.txt")
[ -z "$noise" ] || fail "the headless game wrote: $noise"

# --- The entry's command in a real window with ALSA (no sound card in a
# test machine, most likely): ALSA's own lines stay off the console.
if command -v Xvfb >/dev/null && [ -n "$probe" ]; then
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  # A sanitizer build does not trace what the X libraries it unloads keep
  # (see real-window.sh); the game's own leaks are checked headless.
  export DISPLAY=":$(head -n1 "$work/display")"
  "${as_player[@]}" env SDL_AUDIODRIVER=alsa \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "${command[@]}" >"$work/window.txt" 2>&1 &
  gamepid=$!
  "$probe" wait "$gamepid" $((60 * slow)) >/dev/null || fail "no window: $(cat "$work/window.txt")"
  title=$("$probe" title "$gamepid") || fail "the window has no title"
  [ "$title" = "みずうみのうた" ] || fail "the window's title is $title"
  sleep $((2 * slow))
  endGame "the game in a window" "$work/window.txt"
  noise=$(console "$work/window.txt" | grep -v '^サウンドデバイスを開けませんでした: ' || true)
  [ -z "$noise" ] || fail "the game in a window wrote more than the sound device's line: $noise"
  echo "in a window: $(cat "$work/window.txt")"
fi

changed=$(find "$prefix" -newer "$work/installed.stamp")
[ -z "$changed" ] || fail "the installed tree changed: $changed"
echo "install: played from $root, saves in $folder"
