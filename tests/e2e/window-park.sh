#!/usr/bin/env bash
# The desktop program on the real park, checked by its pictures: the first run's cleaning view,
# the pump machine's panel and its Go button at three window sizes (a press on it must start the
# cleaning, whose progress gauge then shows), the park with customers, autoplay, and the script
# errors. Places in the pictures follow tools/make_park_layout.py (camera rigs, HUD rects).
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"

# check_png FILE W H PYTHON: runs the checks of PYTHON (which appends to `problems`) over the
# picture, with w, h, rows, ui (its Canvas) and the helpers of pngcheck in scope.
check_png() {
  if python3 - "$1" "$2" "$3" "$4" <<'EOF_PY'
import sys
from pngcheck import *
path, want_w, want_h, body = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
w, h, rows = read_png(path)
problems = []
if (w, h) != (want_w, want_h):
    problems.append(f"size {w}x{h}, not {want_w}x{want_h}")
elif colour_count(rows) < 8:
    problems.append(f"blank: only {colour_count(rows)} colours")
else:
    ui = Canvas(w, h)
    exec(body)
for p in problems:
    print(f"{path.rsplit('/', 1)[-1]}: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
EOF_PY
  then :; else fail "$(basename "$1") does not show what it should (above)"; fi
}

# 1. The first run opens in the cleaning of pool 0: the robot at rest at the near wall, the
# dirt of the first band in front of it, under the water (murky at the start). The tutorial hides the
# progress gauge, and the home button waits for a clean pool.
shot "$WORK/first" "$WORK/first.png" 5
check_png "$WORK/first.png" 720 1280 '
def dirt(p):  # the leaves, autumn orange, seen through the water
    hh, s, v = hsv(p)
    return 15 <= hh <= 65 and s > 0.35 and v > 0.35
# Below the tutorial caption, a dark strip across the top of the pool.
water = region(rows, 0, 360, 720, 1100, 3)
share = sum(map(pool_water, water)) / len(water)
if share < 0.6:
    problems.append(f"pool water is {share:.0%} of the pool; pixel (360, 400) is {rows[400][360]}")
# The robot (yellow) is left out of the dirt count.
near_band = [rows[y][x] for y in range(800, 1130, 2) for x in range(0, 720, 2)
             if not (280 <= x < 440 and 940 <= y < 1200)]
if sum(map(dirt, near_band)) < 0.01 * len(near_band):
    problems.append(f"hardly any dirt in front of the robot ({sum(map(dirt, near_band))} pixels)")
# Inside the side walls, whose lawn-lit edges pass for dirt, and below the settings gear of the HUD.
if sum(map(dirt, region(rows, 60, 130, 660, 600, 2))) > 0.002 * len(near_band):
    problems.append("dirt far from the robot, where the first band cannot be")
# The pool camera frames the robot and the dirt low on the screen, above the banner; the arm,
# white, shows pale olive through the murky water, the yellow base a dull gold.
checks = [("the robot base", lambda p: 35 <= hsv(p)[0] <= 70 and hsv(p)[1] > 0.35 and hsv(p)[2] > 0.3,
           (315, 1070, 395, 1130), 300),
          ("the arm", lambda p: 45 <= hsv(p)[0] <= 75 and 0.1 < hsv(p)[1] < 0.3 and hsv(p)[2] > 0.5,
           (335, 1000, 370, 1070), 200),
          ("the magnet head (red)", lambda p: (hsv(p)[0] <= 40 or hsv(p)[0] >= 340) and hsv(p)[1] > 0.3,
           (325, 945, 380, 1000), 150)]
for name, test, box, least in checks:
    n = sum(map(test, region(rows, *box)))
    if n < least:
        problems.append(f"{name}: {n} pixels of its colour in {box}, not {least}")
hx, hy = ui.px(120, ui.size[1] - 260)
if near(rows[hy][hx], hex_rgb("#ff8c42"), 30):
    problems.append(f"the home button shows at ({hx}, {hy}) before the pool is clean")
'

# A park whose tutorial is done, pool 0 dirty, money to spend.
P="$WORK/park"
"$SIM" --data-dir "$P" --set tutorial=1 --set coins=300 --seconds 0.5 >/dev/null 2>&1 || fail "sim set-up failed"
printf 'wait 0.5\ngoto PumpMachine0\nwait 1\n' > "$WORK/pump.txt"
printf 'wait 0.5\ngoto PumpMachine0\nwait 0.5\nbutton GoButton\nwait 3\n' > "$WORK/go.txt"

# 2. At the pump machine: its panel in the lower part with the Go button, the character in
# sight above it. Then Go, pressed where the window shows it: the cleaning with its gauge.
for size in 720x1280 540x960 1280x720; do
  w="${size%x*}" h="${size#*x}"
  rm -rf "$WORK/p" && cp -r "$P" "$WORK/p"
  shot "$WORK/p" "$WORK/pump-$size.png" 1 --size "$size" --script "$WORK/pump.txt"
  check_png "$WORK/pump-$size.png" "$w" "$h" '
# The panel: 980 x 780 canvas units at the bottom (right in landscape), shrunk to the
# shape of the screen; Go 80 above its bottom, the close button 70 in from its top right corner.
hud = Hud(ui)
(px0, py0, px1, py1), s = hud.panel()
panel_x, panel_y = ui.px((px0 + px1) / 2, (py0 + py1) / 2)
# Most of a button (its caption aside) is its colour: Go 520 x 120, the close button 100 x 100.
for name, centre, size, colour in [("Go", hud.in_panel(0, -390 + 80), (520 * s, 120 * s), "#ff8c42"),
                                   ("the close button", hud.in_panel(420, 390 - 70), (100 * s, 100 * s),
                                    "#ff3b5c")]:
    why = drawn(rows, ui, centre, size, colour)
    if why:
        problems.append(f"{name}: {why}")
lx = ui.px(hud.in_panel(-300, 0)[0], 0)[0]
if not near(rows[panel_y][lx], hex_rgb("#163a5f"), 30):
    problems.append(f"no panel at ({lx}, {panel_y}): {rows[panel_y][lx]}")
top = ui.px(0, py1 + 10)[1]
def body(p):
    hh, s, v = hsv(p)
    return 5 <= hh <= 30 and s > 0.55 and v > 0.5
machine = lambda p: near(p, hex_rgb("#2f6fd6"), 60) and hsv(p)[0] > 200
# A landscape window has no room above the panel; the game is made for portrait.
above = region(rows, 0, h // 5, w, top, 2) if h > w else []
if above and sum(map(body, above)) < 4:
    problems.append("the character is not in sight above the panel")
if above and sum(map(machine, above)) < 20:
    problems.append("the pump machine is not in sight above the panel")
'
  rm -rf "$WORK/p" && cp -r "$P" "$WORK/p"
  shot "$WORK/p" "$WORK/go-$size.png" 1 --size "$size" --script "$WORK/go.txt"
  grep -q "script done" "$WORK/p/poolpark.log" || fail "go-$size: the script did not run to its end"
  check_png "$WORK/go-$size.png" "$w" "$h" '
# The pool fills the middle (a landscape window shows lawn on both sides).
water = region(rows, w // 3, h // 4, w * 2 // 3, h * 3 // 4, 4)
if sum(map(pool_water, water)) < 0.6 * len(water):
    problems.append(f"not in the cleaning: the middle is {rows[h // 2][w // 2]}")
# The gauge: 70 canvas units high along the top, up to the gear; dark behind, green where filled.
gx0, gy0, gx1, gy1 = Hud(ui).gauge()
y = ui.px(0, (gy0 + gy1) / 2)[1]
xs = range(ui.px(gx0 + 20, 0)[0], ui.px(gx1 - 20, 0)[0], 4)
gauge = [rows[y][x] for x in xs]
shown = sum(1 for p in gauge if dark(p) or green(p) or max(p) < 140)
if shown < 0.9 * len(gauge):
    problems.append(f"no progress gauge along row {y}: {gauge[::10]}")
'
done

# 2b. With nothing to pay with, the length's FREE button starts a rewarded video: its card covers
# the window, closes by itself after the reward, and the panel is back.
F="$WORK/broke"
"$SIM" --data-dir "$F" --set tutorial=1 --seconds 0.5 >/dev/null 2>&1 || fail "sim set-up failed"
for wait_s in 2 10; do
  printf 'wait 0.5\ngoto PumpMachine0\nwait 0.5\nbutton LengthAdsButton\nwait %s\n' "$wait_s" > "$WORK/ad.txt"
  rm -rf "$WORK/a" && cp -r "$F" "$WORK/a"
  shot "$WORK/a" "$WORK/ad-$wait_s.png" 1 --script "$WORK/ad.txt"
  grep -q '"type":"rewarded","placement":"Upgrade_Length_Pool-0","shown":true' "$WORK/a/events.jsonl" \
    || fail "ad-$wait_s: no rewarded video was shown"
  AD_UP=$([ "$wait_s" = 2 ] && echo 1 || echo 0) check_png "$WORK/ad-$wait_s.png" 720 1280 '
import os
card = sum(near(p, (60, 18, 114), 25) for p in region(rows, 0, 150, 720, 1150, 4))
share = card / len(region(rows, 0, 150, 720, 1150, 4))
if os.environ["AD_UP"] == "1" and share < 0.8:
    problems.append(f"the video card covers {share:.0%} of the window")
if os.environ["AD_UP"] == "0":
    if share > 0.05:
        problems.append(f"the video card is still up ({share:.0%})")
    hud = Hud(ui)
    s = hud.panel()[1]
    why = drawn(rows, ui, hud.in_panel(0, -390 + 80), (520 * s, 120 * s), "#ff8c42")
    if why:
        problems.append(f"the panel is not back (Go: {why})")
'
done
grep -q '"name":"rewarded:taken:Upgrade_Length_Pool-0"' "$WORK/a/events.jsonl" || fail "the video's reward was not taken"

# 3. The park after customers came: the start panel dimming the park, the coin counter, the title,
# the first pool in sight.
K="$WORK/busy"
"$SIM" --data-dir "$K" --set tutorial=1 --set poolID_0_isClean=1 --seconds 30 >/dev/null 2>&1 \
  || fail "sim set-up of the busy park failed"
shot "$K" "$WORK/park.png" 3
check_png "$WORK/park.png" 720 1280 '
deck = region(rows, 0, 0, 720, 1100, 4)
if sum(near(p, under_dim(hex_rgb(DECK)), 20) for p in deck) < 0.3 * len(deck):
    problems.append(f"the deck does not fill the park under the start screen veil: {rows[600][360]}")
why = drawn(rows, ui, (540, 260), (460, 150), "#ff8c42")
if why:
    problems.append(f"the PLAY button: {why}")
# Light letters in dark outlines (the title; the prices hide under it) and the dark level label.
ink = sum(near(p, hex_rgb("#163a5f"), 30) or near(p, hex_rgb("#0b1f33"), 30)
          for p in region(rows, 0, 0, 720, 640, 2))
if ink < 2000:
    problems.append(f"little dark HUD text in the upper half ({ink} pixels: title, level)")
# The coin icon: 50 in from the left edge of the counter.
cx, cy = ui.px(Hud(ui).coins()[0] + 50, Hud(ui).bar_middle)
coin = region(rows, cx - 12, cy - 12, cx + 12, cy + 12)
if sum(map(gold, coin)) < 0.4 * len(coin):
    problems.append(f"no gold coin icon at ({cx}, {cy}): {rows[cy][cx]}")
# The start screen looks at the first pool: its clean water fills much of the upper half.
water = region(rows, 0, 200, 720, 700, 4)
if sum(map(turquoise, water)) < 0.25 * len(water):
    problems.append(f"the first pool is not in sight: {sum(map(turquoise, water))} of {len(water)} water pixels")
'

# 4. Autoplay runs and quits like any run.
shot "$WORK/auto" "$WORK/auto.png" 2 --autoplay
grep -q "autoplay" "$WORK/auto/poolpark.log" || fail "autoplay is not in the log"

# 4b. The game playing itself in the window for 15 s, on a save the autopilot took to every
# pool clean (cheaper pools 2 and 3 keep the simulator's part short): the park, not an ad or a
# cleaning run, with the character and customers walking and swimming; then clean water ahead.
P="$WORK/played"
echo '{"I_ECO_POOL_PRICE_THREE": 250, "I_ECO_POOL_PRICE_FOUR": 450}' > "$WORK/cheap.json"
"$SIM" --data-dir "$P" --autoplay --until all-clean --seconds 3600 --remote-config "$WORK/cheap.json" \
  >/dev/null 2>&1 || fail "the simulator's autopilot did not finish the game"
# A long run of Mesa's worker threads can trip LeakSanitizer itself at exit: no leak check here.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  shot "$P" "$WORK/played.png" 15 --autoplay --remote-config "$WORK/cheap.json"
grep -q "autopilot: " "$P/poolpark.log" || fail "the window's autopilot did nothing"
check_png "$WORK/played.png" 720 1280 '
park = region(rows, 0, 120, 720, 1200, 1)
def hue_share(lo, hi):
    return sum(1 for p in park if (lambda q: lo <= q[0] <= hi and q[1] >= 0.5 and q[2] >= 0.4)(hsv(p)))
if sum(near(p, hex_rgb(DECK), 20) for p in park) < 0.3 * len(park):
    problems.append("the deck does not fill the view: not the park")
shirts = hue_share(215, 285)
if shirts < 300:
    problems.append(f"no customers in sight ({shirts} pixels of their shirts)")
if shirts > 50000:
    problems.append("a full-screen card covers the park")
if hue_share(5, 18) < 25:
    problems.append("the character is not in sight")
'
# The camera stays close to the character, so the pools show when it walks up to them: on the
# same save, a walk up the park ends before clean water.
rm -rf "$WORK/up" && cp -r "$P" "$WORK/up"
printf 'wait 0.5\nbutton PlayButton\nwait 1\nstick 0.3 1\nwait 2\nstick 0 0\nwait 1\n' > "$WORK/up.txt"
shot "$WORK/up" "$WORK/up.png" 0 --script "$WORK/up.txt" --remote-config "$WORK/cheap.json"
check_png "$WORK/up.png" 720 1280 '
water = region(rows, 0, 0, 720, 1280, 2)
if sum(turquoise(p) for p in water) < 0.15 * len(water):
    problems.append(f"no clean pool water in sight ({sum(turquoise(p) for p in water)} of {len(water)} pixels)")
'

# 5. A script command that cannot be carried out: exit 4, one line naming the script's line.
# The leak check would turn the status into its own (system libraries keep a few blocks; see
# run_ok), so it is off for these runs.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
printf 'wait 0.2\nbutton HomeButton\n' > "$WORK/bad.txt"
set +e
in_display "$BIN" --data-dir "$WORK/bad" --script "$WORK/bad.txt" >/dev/null; rc=$?
set -e
msg="$(grep '^poolpark:' "$WORK/err" || true)"
[ "$rc" = 4 ] || fail "failed script: exit code $rc, not 4: $(tail -n 3 "$WORK/err")"
[ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -q "bad.txt:2: button HomeButton" \
  || fail "failed script message: $msg"
printf 'jump\n' > "$WORK/typo.txt"
set +e
in_display "$BIN" --data-dir "$WORK/typo" --script "$WORK/typo.txt" >/dev/null; rc=$?
set -e
[ "$rc" = 4 ] && grep -q '^poolpark: .*typo.txt:1' "$WORK/err" || fail "bad script line: exit $rc: $(cat "$WORK/err")"
[ ! -e "$WORK/typo/poolpark.log" ] || ! grep -q "window " "$WORK/typo/poolpark.log" \
  || fail "the window opened for a script that does not parse"
echo "window-park: ok"
