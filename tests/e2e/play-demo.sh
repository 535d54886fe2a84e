#!/usr/bin/env bash
# scripts/play.sh without a display runs its headless demo in a fresh folder of its own:
# the player's save is neither created nor played on, and the folder is gone afterwards.
# The script runs in a copy of the tree whose set-up and build are stand-ins (the real
# ones are the release build's), with this build's simulator as the release one.
source "$(dirname "$0")/lib.bash"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"

T="$WORK/tree"
mkdir -p "$T/scripts" "$T/build/release/apps" "$WORK/bin"
cp "$ROOT/scripts/play.sh" "$T/scripts/play.sh"
printf '#!/bin/sh\nexit 0\n' > "$T/scripts/setup.sh"
printf '#!/bin/sh\nexit 0\n' > "$WORK/bin/cmake"
chmod +x "$T/scripts/setup.sh" "$WORK/bin/cmake"
ln -s "$SIM" "$T/build/release/apps/poolpark-sim"

X="$WORK/xdg"
mkdir -p "$X/poolpark" "$WORK/tmp"
# The player's save, which the demo must leave alone.
"$SIM" --data-dir "$X/poolpark" --seconds 1 --set marker=3 >/dev/null 2>&1
before="$(md5sum "$X/poolpark/save.db")"
env -u DISPLAY -u WAYLAND_DISPLAY PATH="$WORK/bin:$PATH" XDG_DATA_HOME="$X" HOME="$WORK/home" TMPDIR="$WORK/tmp" \
  bash "$T/scripts/play.sh" --seconds 2 >"$WORK/out" 2>"$WORK/err" || fail "play.sh failed: $(tail -n 3 "$WORK/err")"
grep -q "no display; running the headless simulator instead" "$WORK/err" || fail "play.sh did not say it runs the demo"
[ "$(json_get "$(tail -n 1 "$WORK/out")" 'd["simulated_seconds"]')" = 2.0 ] || fail "no report, or the extra arguments were lost: $(tail -n 1 "$WORK/out")"
[ "$(md5sum "$X/poolpark/save.db")" = "$before" ] || fail "the demo played on the player's save"
[ ! -e "$WORK/home/.local/share/poolpark" ] || fail "the demo made a save in the player's home"
[ -z "$(ls -A "$WORK/tmp")" ] || fail "the demo's folder was left behind: $(ls -A "$WORK/tmp")"
echo "play-demo: the headless demo runs in a folder of its own"
