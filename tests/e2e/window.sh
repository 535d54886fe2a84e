#!/usr/bin/env bash
# The desktop program under a virtual display: a screenshot of a small scene (window-assets/),
# checked pixel by pixel, a clean quit, and the error paths.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"

A="$WORK/assets"
cp -r "$(dirname "$0")/window-assets" "$A"
mkdir -p "$A/templates"  # the scene uses no templates; the folder is what a real assets folder has

D="$WORK/data"
SHOT="$WORK/shot.png"
run_ok "$BIN" --data-dir "$D" --assets "$A" --screenshot "$SHOT" --at 2 \
  || fail "the screenshot run failed: $(tail -n 5 "$WORK/err")"
[ -s "$SHOT" ] || fail "no screenshot was written"
grep -q "screenshot written" "$D/poolpark.log" || fail "the log does not mention the screenshot"
grep -q "quits after" "$D/poolpark.log" || fail "no clean quit in the log"

# The checks, in screen pixels, origin top-left; the fixture's comment gives the places.
python3 - "$SHOT" <<'EOF' || fail "the screenshot does not show the scene"
import sys
from pngcheck import *

def orange(p):
    r, g, b = p
    return abs(r - 255) <= 12 and abs(g - 136) <= 12 and b <= 12

w, h, rows = read_png(sys.argv[1])
problems = []
if (w, h) != (720, 1280):
    problems.append(f"size {w}x{h}, not 720x1280")
else:
    every = [p for r in rows[::8] for p in r[::8]]
    if len(set(every)) < 8:
        problems.append(f"blank: only {len(set(every))} colours")
    water = region(rows, 0, 260, 720, 980)[::3]
    share = sum(map(turquoise, water)) / len(water)
    if share < 0.6:
        problems.append(f"turquoise is {share:.0%} of the water region; centre pixel {rows[640][360]}")
    if sum(map(dark, water)) < 0.004 * len(water):
        problems.append("no dark dirt on the water")
    if not any(map(green, water)):
        problems.append("no green box")
    # World x is the picture's right and z its up: a mirrored or flipped frame misplaces these.
    for name, test, (x, y) in [("dirt at world (-2, 3)", dark, (174, 360)),
                               ("dirt at world (1.5, -1.5)", dark, (500, 780)),
                               ("the green box at world (-2, -3.5)", green, (160, 990))]:
        if not test(rows[y][x]):
            problems.append(f"{name} missing at ({x}, {y}): {rows[y][x]}")
    for x, y in [(360, 1080), (210, 1040), (510, 1120)]:
        if not orange(rows[y][x]):
            problems.append(f"the play button's rect at ({x}, {y}) is {rows[y][x]}, not #ff8800")
    for x, y in [(360, 1010), (170, 1080), (550, 1080)]:
        if orange(rows[y][x]):
            problems.append(f"orange outside the play button's rect at ({x}, {y})")
    title = region(rows, 60, 80, 660, 187)
    if sum(min(p) > 200 for p in title) < 300:
        problems.append("no white title text at the top")
for p in problems:
    print("screenshot:", p, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF

# The render scale shrinks the 3D scene only: low quality (a scaled scene) draws the title as
# sharply as high (the full size). A title drawn into the scaled scene would lose much of its
# edge contrast on the way up.
for q in low high; do
  run_ok "$BIN" --data-dir "$WORK/q-$q" --assets "$A" --quality "$q" --screenshot "$WORK/q-$q.png" --at 1 \
    || fail "the --quality $q screenshot run failed: $(tail -n 5 "$WORK/err")"
done
python3 - "$WORK/q-low.png" "$WORK/q-high.png" <<'EOF' || fail "low quality blurs the title"
import sys
from pngcheck import *

def edges(path):
    w, h, rows = read_png(path)
    title = [r[60:660] for r in rows[80:187]]
    # Squared steps: a blur spreads an edge over more pixels and lowers their sum.
    return sum((sum(a) - sum(b)) ** 2 for r in title for a, b in zip(r, r[1:]))

low, high = edges(sys.argv[1]), edges(sys.argv[2])
if high == 0 or low < 0.9 * high:
    print(f"title edge contrast: low {low}, high {high}", file=sys.stderr)
    sys.exit(1)
EOF

# Bad options: one line, exit 2. A bad layout: one line, exit 1. They need no display, but run
# under one so that a build that opened its window too early would still not hang or crash.
for args in "--bogus" "--size 12x34" "--screenshot $WORK/x.png" "--autoplay --script $WORK/x.txt"; do
  set +e
  # shellcheck disable=SC2086
  in_display "$BIN" --data-dir "$WORK/opts" $args >/dev/null; rc=$?
  set -e
  msg="$(cat "$WORK/err")"
  [ "$rc" = 2 ] || fail "poolpark $args: exit code $rc, not 2: $msg"
  [ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -q '^poolpark: ' || fail "poolpark $args: message: $msg"
done
echo "$msg" | grep -q "autoplay and --script" || fail "--autoplay --script message: $msg"

B="$WORK/bad"
mkdir -p "$B/layout" "$B/templates"
echo '{"objects": [{"name": "Pool", "components": [{"type": "MeshRenderer", "shape": "puddle"}]}]}' \
  > "$B/layout/park.json"
set +e
in_display "$BIN" --data-dir "$WORK/badrun" --assets "$B" >/dev/null; rc=$?
set -e
msg="$(grep '^poolpark:' "$WORK/err" || true)"
[ "$rc" = 1 ] || fail "bad layout exit code $rc"
[ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -q "park.json: /Pool: MeshRenderer.shape" \
  || fail "bad layout message: $msg"
echo "window: ok"
