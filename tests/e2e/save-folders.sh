#!/usr/bin/env bash
# Where the saves go when the user's folders do not cooperate, on the
# installed demo:
# - the installed root, still writable and played by its owner (root, in
#   CI), is never written: its install mark sends the saves to the user's
#   folder, as the verbose run traces;
# - read-only and played as nobody with no HOME (nobody's home does not
#   exist), with a home nobody cannot write, and with a read-only home of
#   its own: a journey plays through its save at the shore's stone with one
#   line on the console, which names the folder and the true cause;
# - a root nobody owns with a read-only SaveData/: that line names the
#   folder, and nothing is copied to the user's folder or written.
#   save-folders.sh BUILD_DIR AUTOPLAY GDTOOL SAVE_INPUT WORK [SLOWNESS]
set -euo pipefail
build=$1 autoplay=$2 gdtool=$3 input=$4 work=$5 slow=${6:-1}

fail() {
  echo "save-folders: $*"
  exit 1
}
# The lines of a console but the run's own report and a sanitizer build's
# list of the leak suppressions it used.
console() {
  grep -vE '^autoplay: |^-+$|^Suppressions used:|^ +count +bytes +template|^ +[0-9]+ +[0-9]+ ' "$1" || true
}
cleanup() { [ -d "$work" ] && chmod -R u+w "$work" 2>/dev/null || true; }
trap cleanup EXIT
trap 'echo "save-folders: line $LINENO: a command failed"' ERR
[ -d "$work" ] && chmod -R u+w "$work"
rm -rf "$work"
mkdir -p "$work"
chmod 755 "$work"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
root="$prefix/share/lakesong/demo"
[ -f "$root/.lakesong-installed" ] || fail "the install did not mark the installed root"
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
headless=(env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software)

# play NAME FRAMES ROOT COMMAND_PREFIX...: the journey on ROOT (with the
# options in `extra`), its console in $work/NAME.txt; it must run its frames.
extra=()
play() {
  local name=$1 frames=$2 on=$3
  shift 3
  local rc=0
  (cd "$work" && "$@" "${headless[@]}" timeout $((600 * slow)) "$autoplay" --root "$on" --frames "$frames" \
    --input "$input" "${extra[@]}") >"$work/$name.txt" 2>&1 || rc=$?
  [ "$rc" = 0 ] || fail "$name: the run failed ($rc): $(cat "$work/$name.txt")"
  grep -q "^autoplay: $frames frames" "$work/$name.txt" || fail "$name: the frames did not run: $(cat "$work/$name.txt")"
}

# --- Installed, writable, played by its owner: the mark keeps it unwritten.
mkdir -p "$work/owner"
touch "$work/installed.stamp"
extra=(--verbose)
play owner 1000 "$root" env HOME="$work/owner"
extra=()
saves=("$work"/owner/.local/share/lakesong/demo-*/SaveData)
[ "${#saves[@]}" = 1 ] && [ -f "${saves[0]}" ] || fail "no save in the owner's data folder: $(ls -AR "$work/owner")"
folder=$(basename "$(dirname "${saves[0]}")")
grep -qxF "saves: $work/owner/.local/share/lakesong/$folder (the game root is marked installed)" "$work/owner.txt" ||
  fail "the choice was not traced: $(grep '^saves' "$work/owner.txt" || true)"
json=$("$gdtool" dump "${saves[0]}" --as save) || fail "the save file cannot be read"
[[ "$json" == *'"key": 1'* ]] || fail "the journey's record 1 was not saved: $json"
changed=$(find "$prefix" -newer "$work/installed.stamp")
[ -z "$changed" ] || fail "the installed root was written: $changed"

# --- Read-only, played by nobody.
if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "save-folders: the installed root kept unwritten; the runs as nobody need root and setpriv"
  exit 0
fi
chmod -R a-w "$prefix"
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
"${nobody[@]}" test -x "$autoplay" -a -r "$input" ||
  fail "nobody cannot reach $autoplay or $input (the build tree must be readable by others)"
# expect NAME LINE: the run's console is that one line.
expect() {
  local noise
  noise=$(console "$work/$1.txt")
  [ "$noise" = "$2" ] || fail "$1: the console says
$noise
instead of
$2"
}

# No HOME: the home the password database gives nobody, which does not exist.
nobody_home=$(getent passwd 65534 | cut -d: -f6)
if [ -n "$nobody_home" ] && [ ! -e "$nobody_home" ]; then
  play no-home 1000 "$root" "${nobody[@]}" env -u HOME
  expect no-home "記録は残りません: フォルダ$nobody_home/.local/share/lakesong/${folder}を作成できません: Permission denied"
else
  echo "save-folders: nobody's home is '$nobody_home', not a missing folder: the run without HOME is left out"
fi

# A home nobody cannot write (root's), and a read-only home of its own.
mkdir -p "$work/roots-home" "$work/read-only-home"
chown 65534:65534 "$work/read-only-home"
chmod 555 "$work/read-only-home"
for home in roots-home read-only-home; do
  play "$home" 1000 "$root" "${nobody[@]}" env HOME="$work/$home"
  expect "$home" "記録は残りません: フォルダ$work/$home/.local/share/lakesong/${folder}を作成できません: Permission denied"
done
written=$(find "$work/roots-home" "$work/read-only-home" -mindepth 1)
[ -z "$written" ] || fail "a home that cannot be written was written: $written"

# A root nobody owns, unmarked, whose SaveData/ is read-only: its records
# stay where they are, unwritten, and nothing goes to nobody's folder.
cp -r "$root" "$work/own"
chmod -R u+w "$work/own"
rm "$work/own/.lakesong-installed"
mkdir "$work/own/SaveData"
cp "${saves[0]}" "$work/own/SaveData/SaveData"
mkdir -p "$work/nobody-home"
chown -R 65534:65534 "$work/own" "$work/nobody-home"
chmod 555 "$work/own/SaveData"
play own 1000 "$work/own" "${nobody[@]}" env HOME="$work/nobody-home"
expect own "記録は残りません: フォルダ$work/own/SaveDataに書き込めません: Permission denied"
cmp -s "${saves[0]}" "$work/own/SaveData/SaveData" || fail "the read-only SaveData/ was written"
[ "$(ls -A "$work/own/SaveData")" = SaveData ] || fail "SaveData/ holds more: $(ls -A "$work/own/SaveData")"
[ -z "$(ls -A "$work/nobody-home")" ] || fail "the saves went to nobody's folder: $(ls -AR "$work/nobody-home")"
echo "save-folders: the installed root kept unwritten, played without records as nobody (saves in $folder)"
