#!/usr/bin/env bash
# How the window's motion reads, from what the renderer drew (--trace-drawn prints each traced
# object's drawn position and screen rectangle every frame): the character's height in the park
# view, the character kept in the middle part of the screen while it walks, and nothing that
# moves standing still for a frame (the physics steps 50 times a second, the window draws 60)
# in a scripted walk and a scripted sweep of the robot's arm.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"

# check_trace FILE NAME FIRST LAST PYTHON: the frames FIRST..LAST of NAME's lines in scope as
# `frames` (frame -> (x, y, z, left, top, right, bottom)); PYTHON appends to `problems`.
check_trace() {
  python3 - "$@" <<'EOF_PY' || fail "$(basename "$1"): $2 does not move as it should (above)"
import sys
path, name, first, last, body = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
frames = {}
for line in open(path):
    f = line.split()
    if len(f) == 10 and f[0] == "drawn" and f[2] == name:
        frames[int(f[1])] = tuple(map(float, f[3:]))
problems = []
missing = [n for n in range(first, last + 1) if n not in frames]
if missing:
    problems.append(f"no line for frames {missing[:5]}... ({len(missing)} of {last - first + 1})")
else:
    def step(n):  # how far the drawn position moved from the frame before
        return sum((a - b) ** 2 for a, b in zip(frames[n][:3], frames[n - 1][:3])) ** 0.5
    exec(body)
for p in problems:
    print(f"{name}: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
EOF_PY
}

# 1. The park: the character standing, then walking up the park to the left and back to the right,
# where nothing stands in its way. Frames are
# the script's (1/60 s each), so frame n is at n / 60 s.
P="$WORK/park"
"$SIM" --data-dir "$P" --set tutorial=1 --set poolID_0_isClean=1 --seconds 0.5 >/dev/null 2>&1 || fail "sim set-up failed"
printf 'wait 0.5\nbutton PlayButton\nwait 1.5\nstick -0.7 0.7\nwait 1.5\nstick 1 0\nwait 1\nstick 0 0\nwait 0.3\n' \
  > "$WORK/walk.txt"
run_ok "$BIN" --data-dir "$P" --script "$WORK/walk.txt" --trace-drawn Character --screenshot "$WORK/walk.png" \
  --at 0 > "$WORK/walk.trace" || fail "the walk failed: $(tail -n 5 "$WORK/err")"
grep -q "script done" "$P/poolpark.log" || fail "the walk's script did not run to its end"
check_trace "$WORK/walk.trace" Character 95 270 '
# Standing (frames 95 to 118, once the start screen overview has zoomed in to the play view):
# its height, from the drawn rectangle of its meshes.
for n in range(95, 119):
    share = frames[n][6] - frames[n][4]
    if not 0.07 <= share <= 0.11:
        problems.append(f"frame {n}: the character is {share:.1%} of the screen height, not 7 to 11 %")
        break
# Walking (frames 126 to 265, after a few frames of getting going): it moves on every frame and
# its middle stays in the middle part of the screen.
still = [n for n in range(126, 266) if step(n) < 1e-4]
if still:
    problems.append(f"frames without movement while walking: {still[:10]}")
for n in range(126, 266):
    x = (frames[n][3] + frames[n][5]) / 2
    y = (frames[n][4] + frames[n][6]) / 2
    if not (0.25 <= x <= 0.75 and 0.3 <= y <= 0.7):
        problems.append(f"frame {n}: the character drifted to ({x:.2f}, {y:.2f}) of the screen")
        break
'

# 2. The first run's pool: the arm pushed toward the far wall, then swept to the side. Its end
# point moves in the physics steps only; drawn between them, it must advance on every frame
# while it moves (a frame standing still between moving ones is the stutter).
F="$WORK/first"
printf 'wait 1\npress\nstick 0 1\nwait 2\nstick 1 0\nwait 1.5\n' > "$WORK/sweep.txt"
run_ok "$BIN" --data-dir "$F" --script "$WORK/sweep.txt" --trace-drawn EndPoint --screenshot "$WORK/sweep.png" \
  --at 0 > "$WORK/sweep.trace" || fail "the sweep failed: $(tail -n 5 "$WORK/err")"
check_trace "$WORK/sweep.trace" EndPoint 61 270 '
moving = [n for n in range(61, 271) if step(n) > 1e-4]
if len(moving) < 120:
    problems.append(f"the arm moved on {len(moving)} frames only")
stalls = [n for n in range(62, 270) if step(n) <= 1e-4 and step(n - 1) > 1e-4 and step(n + 1) > 1e-4]
if stalls:
    problems.append(f"frames standing still between moving ones: {stalls[:10]}")
'
echo "window-feel: ok"
