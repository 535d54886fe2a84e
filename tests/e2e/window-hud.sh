#!/usr/bin/env bash
# How the window's HUD answers a player, checked by its pictures: the joystick's ring under a held
# finger, the tutorial hand moving, "DRAG TO MOVE" gone once the player has moved, a greyed buy
# button when the coins fall short, and the banner over a clean pool. Places follow
# tools/make_park_layout.py (HUD rects in canvas units) and the joystick's radius there (110 px).
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"
# Mesa's worker threads can trip LeakSanitizer itself at exit: the pictures are what is checked.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# check FILE PYTHON: runs PYTHON (appending to `problems`) over a 720 x 1280 picture, with rows,
# ui (the HUD's canvas) and pngcheck's helpers in scope; extra pictures come as FILE2, FILE3.
check() {
  if python3 - "$@" <<'EOF_PY'
import sys
from pngcheck import *
path, body = sys.argv[1], sys.argv[2]
w, h, rows = read_png(path)
others = [read_png(p)[2] for p in sys.argv[3:]]
problems = []
ui = Canvas(w, h)
exec(body)
for p in problems:
    print(f"{path.rsplit('/', 1)[-1]}: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
EOF_PY
  then :; else fail "$(basename "$1") does not show what it should (above)"; fi
}

# A park whose tutorial is done, with 20 coins: too few for any upgrade.
P="$WORK/park"
"$SIM" --data-dir "$P" --set tutorial=1 --set coins=20 --seconds 0.5 >/dev/null 2>&1 || fail "sim set-up failed"

# 1. A finger held after a drag: the ring where it went down (the middle of the window, where
# scripts put the finger) and the knob off toward the drag. The script ends with the finger down.
printf 'wait 0.5\ntap\nwait 0.3\nstick 0.6 0.3\nwait 0.4\n' > "$WORK/hold.txt"
cp -r "$P" "$WORK/h"
shot "$WORK/h" "$WORK/hold.png" 0.1 --script "$WORK/hold.txt"
check "$WORK/hold.png" '
import math
def whitish(p):
    return min(p) > 200
cx, cy, r = 360, 640, 110
ring = [rows[round(cy + (r - 3) * math.sin(a))][round(cx + (r - 3) * math.cos(a))]
        for a in [k * math.pi / 12 for k in range(24)]]
if sum(map(whitish, ring)) < 18:
    problems.append(f"no ring of radius {r} around ({cx}, {cy}): {ring[:6]}")
kx, ky = round(cx + 0.6 * r), round(cy - 0.3 * r)
orange = sum(1 for p in region(rows, kx - 12, ky - 12, kx + 12, ky + 12) if 15 <= hsv(p)[0] <= 35 and hsv(p)[1] > 0.5)
if orange < 200:
    problems.append(f"no knob at ({kx}, {ky}), where the drag went: {rows[ky][kx]}")
'

# 2. "DRAG TO MOVE" after a tap (still there) and after the first move (gone for good).
printf 'wait 0.5\ntap\nwait 0.5\n' > "$WORK/tap.txt"
printf 'wait 0.5\ntap\nwait 0.3\nstick 0 1\nwait 0.5\nstick 0 0\nwait 0.5\n' > "$WORK/moved.txt"
for name in tap moved; do
  rm -rf "$WORK/d" && cp -r "$P" "$WORK/d"
  shot "$WORK/d" "$WORK/$name.png" 0.2 --script "$WORK/$name.txt"
done
LABEL='
x0, y1 = ui.px(540 - 330, 360 - 35)
x1, y0 = ui.px(540 + 330, 360 + 35)
def letters(rows):
    return sum(1 for p in region(rows, x0, y0, x1, y1) if min(p) > 235)
'
check "$WORK/tap.png" "$LABEL"'
if letters(rows) < 400:
    problems.append(f"no DRAG TO MOVE before any move ({letters(rows)} light pixels)")
'
check "$WORK/moved.png" "$LABEL"'
if letters(rows) > 60:
    problems.append(f"DRAG TO MOVE still shows after the player moved ({letters(rows)} light pixels)")
'

# 3. At the pump machine with 20 coins: the buy buttons grey (not green), the video buttons on.
printf 'wait 0.5\ngoto PumpMachine0\nwait 1\n' > "$WORK/pump.txt"
rm -rf "$WORK/p" && cp -r "$P" "$WORK/p"
shot "$WORK/p" "$WORK/pump.png" 0.5 --script "$WORK/pump.txt"
check "$WORK/pump.png" '
hud = Hud(ui)
s = hud.panel()[1]
for name, y in [("length", 180), ("power", -70)]:
    # Rows sit at (250, y) from the middle of the panel (which shrinks with the shape of the screen).
    cx, cy = hud.in_panel(250, y)
    x0, y1 = ui.px(cx - 60 * s, cy - 40 * s)
    x1, y0 = ui.px(cx + 140 * s, cy + 40 * s)
    box = region(rows, x0, y0, x1, y1)
    grey = sum(1 for p in box if hsv(p)[1] < 0.12 and 0.3 < hsv(p)[2] < 0.8)
    if grey < 0.6 * len(box) or sum(map(green, box)) > 0.05 * len(box):
        problems.append(f"the {name} buy button is not greyed with 20 coins: {rows[(y0 + y1) // 2][(x0 + x1) // 2]}")
    why = drawn(rows, ui, hud.in_panel(250, y - 120), (300 * s, 90 * s), "#7b61ff", share=0.4)
    if why:
        problems.append(f"the {name} video button: {why}")
'

# 4. The first run cleaned by the autopilot: the pool-clean banner, a green ribbon mid-screen.
printf 'wait 0.5\nclean\nwait 0.6\n' > "$WORK/clean.txt"
shot "$WORK/c" "$WORK/clean.png" 0.1 --script "$WORK/clean.txt"
check "$WORK/clean.png" '
# The ribbon: its green, and its white letters in their dark green rims.
x0, y1 = ui.px(540 - 400, 960 + 300 - 60)
x1, y0 = ui.px(540 + 400, 960 + 300 + 60)
box = region(rows, x0, y0, x1, y1)
ribbon = sum(near(p, hex_rgb("#2fb34a"), 30) for p in box)
letters = sum(min(p) > 225 or near(p, hex_rgb("#0d4a20"), 30) for p in box)
if ribbon < 0.25 * len(box) or ribbon + letters < 0.8 * len(box):
    problems.append(f"no pool-clean banner in ({x0}, {y0})-({x1}, {y1}): {ribbon} green and {letters} "
                    f"letter pixels of {len(box)}")
'

# 5. The first run's guide hand drags: its pixels change within a second.
shot "$WORK/f1" "$WORK/hand-a.png" 4
shot "$WORK/f2" "$WORK/hand-b.png" 4.5
check "$WORK/hand-a.png" '
x0, y1 = ui.px(540 - 300, 640 - 160)
x1, y0 = ui.px(540 + 300, 640 + 160)
def cream(p):
    return p[0] > 235 and p[1] > 225 and 190 < p[2] < 235
a, b = region(rows, x0, y0, x1, y1), region(others[0], x0, y0, x1, y1)
if sum(map(cream, a)) < 300 or sum(map(cream, b)) < 300:
    problems.append(f"no guide hand in ({x0}, {y0})-({x1}, {y1}): {sum(map(cream, a))}, {sum(map(cream, b))}")
changed = sum(1 for p, q in zip(a, b) if cream(p) != cream(q))
if changed < 300:
    problems.append(f"the hand did not move between the two pictures ({changed} pixels changed)")
' "$WORK/hand-b.png"
echo "window-hud: ok"
