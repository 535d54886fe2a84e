#!/usr/bin/env bash
# The desktop program under a virtual display: a screenshot of a small scene (window-assets/),
# checked pixel by pixel, a clean quit, and the error paths.
source "$(dirname "$0")/lib.bash"

BIN="${POOLPARK_BIN_DIR:?POOLPARK_BIN_DIR must name the folder of the programs}/poolpark"
if [ ! -x "$BIN" ]; then
  echo "window: skipped: $BIN was not built (the build found no SDL2/libepoxy, or POOLPARK_WINDOW is off)"
  exit 0
fi
command -v xvfb-run >/dev/null || fail "xvfb-run is missing (scripts/setup.sh installs xvfb)"

ROOT="$(cd "$(dirname "$0")/../.." && pwd)"

# Software OpenGL under a portrait virtual screen; a hang fails the test instead of stalling it
# (the timeout runs inside xvfb-run, so that it reaches the program itself, and kills it if it
# does not end on SIGTERM). Standard error goes to $WORK/err.
in_display() {
  xvfb-run -a -s "-screen 0 720x1280x24" timeout -k 10 180 env LIBGL_ALWAYS_SOFTWARE=1 "$@" 2>"$WORK/err"
}

# in_display, for a run that should succeed. Under the sanitizers, Mesa (whose driver is unloaded
# before the leak check, so its frames have no names) and D-Bus (which SDL starts) keep a few
# allocations to the end of the process. A leak report alone (no other sanitizer error) is let
# through when no leaked block was allocated through our own code. The full unwinder would name
# the libraries for a suppression file, but it deadlocks in Mesa's JIT.
run_ok() {
  set +e
  in_display "$@"
  local rc=$?
  set -e
  if [ "$rc" = 1 ] && python3 - "$WORK/err" "$ROOT" <<'PY'
import re, sys
text, root = open(sys.argv[1], errors="replace").read(), sys.argv[2]
if "ERROR: LeakSanitizer" not in text or "ERROR: AddressSanitizer" in text or "runtime error" in text:
    sys.exit(1)
leaks = re.split(r"\n(?=(?:Direct|Indirect) leak of)", text.split("ERROR: LeakSanitizer", 1)[1])[1:]
ours = [l for l in leaks if root + "/" in l.split("\n\n")[0]]
sys.exit(1 if ours or not leaks else 0)
PY
  then
    echo "window: note: ignored leaks inside system libraries: $(grep -c 'leak of' "$WORK/err")" >&2
    rc=0
  fi
  return "$rc"
}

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

# A PNG reader on the standard library alone, then the checks. Screen pixels, origin top-left;
# the fixture's comment gives the places.
python3 - "$SHOT" <<'EOF' || fail "the screenshot does not show the scene"
import colorsys, struct, sys, zlib

def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, f"unsupported PNG {depth} {colour}"
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif f != 0:
                raise AssertionError(f"bad filter {f} in row {y}")
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows

def hsv(p):
    h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in p))
    return h * 360, s, v

def turquoise(p):
    h, s, v = hsv(p)
    return 165 <= h <= 205 and s > 0.3 and v > 0.25

def green(p):
    h, s, v = hsv(p)
    return 100 <= h <= 160 and s > 0.3 and v > 0.2

def dark(p):
    return max(p) < 90

def orange(p):
    r, g, b = p
    return abs(r - 255) <= 12 and abs(g - 136) <= 12 and b <= 12

def region(rows, x0, y0, x1, y1):
    return [rows[y][x] for y in range(y0, y1) for x in range(x0, x1)]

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

# Bad options: one line, exit 2. A bad layout: one line, exit 1. They need no display, but run
# under one so that a build that opened its window too early would still not hang or crash.
for args in "--bogus" "--size 12x34" "--screenshot $WORK/x.png" "--autoplay"; do
  set +e
  # shellcheck disable=SC2086
  in_display "$BIN" --data-dir "$WORK/opts" $args >/dev/null; rc=$?
  set -e
  msg="$(cat "$WORK/err")"
  [ "$rc" = 2 ] || fail "poolpark $args: exit code $rc, not 2: $msg"
  [ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -q '^poolpark: ' || fail "poolpark $args: message: $msg"
done
echo "$msg" | grep -q "autoplay is not available" || fail "--autoplay message: $msg"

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
