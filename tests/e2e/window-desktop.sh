#!/usr/bin/env bash
# The window on a desktop: the settings' FULLSCREEN switch fills the screen and the next start opens
# fullscreen again; without --size the first window keeps its portrait shape inside a screen lower
# than 1280 lines (no window manager here, so the usable area is the whole screen).
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"

png_size() { python3 -c 'import struct, sys; print("%dx%d" % struct.unpack(">II", open(sys.argv[1], "rb").read(24)[16:24]))' "$1"; }

D="$WORK/data"
"$SIM" --data-dir "$D" --set tutorial=1 --seconds 0.1 >/dev/null 2>&1 || fail "could not prepare the save"
printf '%s\n' 'wait 0.3' 'button SettingsButton' 'button FullscreenToggle' 'button SettingsResumeButton' 'wait 0.3' \
  > "$WORK/full.txt"
shot "$D" "$WORK/full.png" 0.8 --size 540x960 --script "$WORK/full.txt"
[ "$(png_size "$WORK/full.png")" = 1280x1280 ] || fail "the switch did not fill the screen: $(png_size "$WORK/full.png")"
python3 - "$D/save.db" <<'PY' || fail "fullscreen was not saved"
import sqlite3, sys
row = sqlite3.connect(sys.argv[1]).execute("select ivalue from kv where key = 'fullscreen'").fetchone()
sys.exit(0 if row and row[0] == 1 else 1)
PY

# The next start: fullscreen from the first frame, whatever --size says.
shot "$D" "$WORK/again.png" 0.2 --size 540x960
[ "$(png_size "$WORK/again.png")" = 1280x1280 ] || fail "the next start was not fullscreen: $(png_size "$WORK/again.png")"
grep -q "window 540x960, fullscreen" "$D/poolpark.log" || fail "the log does not say the window opened fullscreen"

# A 1024-line screen: 720x1280 does not fit; 984 lines (40 kept for a title bar), the same shape.
F="$WORK/fit"
"$SIM" --data-dir "$F" --set tutorial=1 --seconds 0.1 >/dev/null 2>&1 || fail "could not prepare the second save"
SCREEN=1280x1024 shot "$F" "$WORK/fit.png" 0.2
[ "$(png_size "$WORK/fit.png")" = 554x984 ] || fail "the first window is $(png_size "$WORK/fit.png"), not 554x984"
grep -q "does not fit the display's usable 1280x1024: opened at 554x984" "$F/poolpark.log" \
  || fail "the log does not say how the window was fitted"
echo "window-desktop: fullscreen from the settings, kept for the next start; the first window fitted to 554x984"
