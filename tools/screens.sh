#!/usr/bin/env bash
# Makes docs/screens.png: a contact sheet of the game's main screens, each taken in the window
# under a virtual screen (Xvfb, software OpenGL) from a save the simulator prepares: the first
# run, the park, carrying bags, the pump panel, an unlock, the late park, a landscape window, and
# tall phones and landscape at the upgrade panel and in a cleaning run.
# Needs a release build (or POOLPARK_BIN_DIR naming the folder of poolpark and poolpark-sim),
# xvfb-run and ImageMagick's montage. Takes a few minutes, most of it the late park's autoplay.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BIN_DIR="${POOLPARK_BIN_DIR:-$ROOT/build/release/apps}"
OUT="${1:-$ROOT/docs/screens.png}"
for tool in xvfb-run montage; do
  command -v "$tool" >/dev/null || { echo "screens: $tool is missing (Debian: xvfb, imagemagick)" >&2; exit 1; }
done
[ -x "$BIN_DIR/poolpark" ] && [ -x "$BIN_DIR/poolpark-sim" ] \
  || { echo "screens: no poolpark build in $BIN_DIR (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export POOLPARK_ASSETS="${POOLPARK_ASSETS:-$ROOT/assets}"

sim() { "$BIN_DIR/poolpark-sim" "$@" >/dev/null 2>&1 || { echo "screens: simulator set-up failed: $*" >&2; exit 1; }; }
# shot NAME DATA AT [ARGS...]: the window's frame after AT seconds (after the script, if any).
shot() {
  local name="$1" data="$2" at="$3"
  shift 3
  xvfb-run -a -s "-screen 0 2400x2400x24" timeout -k 10 600 env LIBGL_ALWAYS_SOFTWARE=1 \
    "$BIN_DIR/poolpark" --data-dir "$data" --quality high --screenshot "$WORK/$name.png" --at "$at" "$@" \
    >/dev/null 2>"$WORK/$name.err" || { echo "screens: $name failed: $(tail -n 3 "$WORK/$name.err")" >&2; exit 1; }
}
script() { printf '%b' "$2" > "$WORK/$1.txt"; echo "$WORK/$1.txt"; }

# A park whose tutorial is done and whose pool 0 is clean, with customers and money.
sim --data-dir "$WORK/park" --set tutorial=1 --set poolID_0_isClean=1 --set coins=700 --seconds 30
copy() { rm -rf "$WORK/$2" && cp -r "$WORK/$1" "$WORK/$2"; }

shot first "$WORK/first" 5
# The start screen: the park seen from farther out until the first touch.
copy park p1 && shot park "$WORK/p1" 3
sim --data-dir "$WORK/bags" --set tutorial=1 --set poolID_0_isClean=1 --set poolID0_trashsSavedInHolder=8 --seconds 1
shot carrying "$WORK/bags" 0 --script "$(script carry 'wait 0.5\ngoto PickupArea0\nwait 2.5\nstick 0.4 -1\nwait 0.6\nstick 0 0\nwait 0.3\n')"
sim --data-dir "$WORK/dirty" --set tutorial=1 --set coins=300 --seconds 0.5
shot pump "$WORK/dirty" 0 --script "$(script pump 'wait 0.5\ngoto PumpMachine0\nwait 1.2\n')"
copy park p3 && shot unlock "$WORK/p3" 0 --script "$(script unlock 'wait 0.5\ngoto LockedItem1\nwait 3.5\n')"
# Late: the autopilot took every pool clean (cheaper pools 2 and 3 keep this short).
echo '{"I_ECO_POOL_PRICE_THREE": 250, "I_ECO_POOL_PRICE_FOUR": 450}' > "$WORK/cheap.json"
sim --data-dir "$WORK/late" --autoplay --until all-clean --seconds 3600 --remote-config "$WORK/cheap.json"
copy late late2
shot late "$WORK/late" 20 --autoplay --remote-config "$WORK/cheap.json"
shot landscape "$WORK/late2" 0 --size 1280x720 --remote-config "$WORK/cheap.json" \
  --script "$(script land 'wait 0.5\nbutton PlayButton\nwait 1\nstick 0.3 1\nwait 1.3\nstick 0 0\nwait 1\n')"

# The phone shapes the HUD lays out differently: the upgrades on a tall phone, a cleaning run on a
# tall phone and in landscape.
copy park p4 && shot tall-upgrades "$WORK/p4" 0 --size 390x844 \
  --script "$(script up 'wait 0.5\ngoto PlayerUpgrades\nwait 1\n')"
clean='wait 0.5\ngoto PumpMachine0\nwait 1\nbutton GoButton\nwait 3\nstick 0.3 1\npress\nwait 2\n'
cp -r "$WORK/dirty" "$WORK/dirty2"
shot tall-cleaning "$WORK/dirty" 0 --size 1080x2340 --script "$(script clean1 "$clean")"
shot landscape-cleaning "$WORK/dirty2" 0 --size 1280x720 --script "$(script clean2 "$clean")"

# Portraits at 270 x 480, the landscapes at 480 x 270 in cells of the same height, the tall
# phones at 220 x 476.
cd "$WORK"
montage -label '%t' -font DejaVu-Sans -pointsize 16 first.png park.png carrying.png pump.png unlock.png late.png \
  -geometry 270x480+6+6 -tile 6x1 -background '#20262e' -fill white portraits.png
montage -label '%t' -font DejaVu-Sans -pointsize 16 landscape.png landscape-cleaning.png -geometry 480x270+6+6 \
  -tile 2x1 -background '#20262e' -fill white landscape-cell.png
montage -label '%t' -font DejaVu-Sans -pointsize 16 tall-upgrades.png tall-cleaning.png -geometry 220x476+6+6 \
  -tile 2x1 -background '#20262e' -fill white tall-cell.png
montage landscape-cell.png tall-cell.png -tile 2x1 -geometry +0+0 -gravity north -background '#20262e' second-row.png
montage portraits.png second-row.png -tile 1x2 -geometry +0+0 -background '#20262e' "$OUT"
echo "screens: wrote $OUT"
