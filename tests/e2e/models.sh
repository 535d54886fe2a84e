#!/usr/bin/env bash
# Models at start: every model the park names is read before the first frame; a missing, cut short
# or non-glTF file stops the start with one line naming it (exit 1), in the simulator and in the
# window. The contact sheet draws each model on a labelled tile.
source "$(dirname "$0")/lib.bash"
HERE="$(cd "$(dirname "$0")" && pwd)"

A="$WORK/assets"
cp -r "$POOLPARK_ASSETS" "$A"
python3 "$HERE/glb_fixture.py" "$A/models"
# The park with a crate by the start and the character drawn as the figure model.
python3 - "$A/layout/park.json" <<'PY'
import json, sys
path = sys.argv[1]
d = json.load(open(path))
d["objects"].append({"name": "Probe", "position": [2, 0, 3], "components": [{"type": "MeshRenderer", "model": "probe"}]})
for o in d["objects"]:
    if o.get("name") == "Character":
        for c in o["components"]:
            if c["type"] == "FigureRenderer":
                c["model"] = "walker"
json.dump(d, open(path, "w"))
PY
"$SIM" --data-dir "$WORK/ok" --assets "$A" --seconds 2 >/dev/null 2>"$WORK/ok.err" || fail "the park with models: $(cat "$WORK/ok.err")"
# Every distinct model the layout and the templates name (the park's own and the two fixtures).
n="$(python3 - "$A" <<'PY'
import glob, json, sys
names = set()
def walk(v):
    if isinstance(v, dict):
        for k, x in v.items():
            if k == "model" and isinstance(x, str) and x:
                names.add(x)
            walk(x)
    elif isinstance(v, list):
        for x in v:
            walk(x)
for f in [sys.argv[1] + "/layout/park.json"] + glob.glob(sys.argv[1] + "/templates/*.json"):
    walk(json.load(open(f)))
assert {"probe", "walker"} <= names, names
print(len(names))
PY
)" || fail "the fixtures are not named by the park"
grep -q "park loaded: .* $n models" "$WORK/ok/poolpark.log" \
  || fail "the models were not counted at start: $(grep 'park loaded' "$WORK/ok/poolpark.log"), not $n"

refused() {  # refused NAME SAYS: the simulator stops at start naming the probe's file
  local rc msg
  set +e
  msg="$("$SIM" --data-dir "$WORK/$1" --assets "$A" --seconds 1 2>&1 >/dev/null | grep '^poolpark-sim:')"; rc=${PIPESTATUS[0]}
  set -e
  [ "$rc" = 1 ] || fail "$1: exit code $rc ($msg)"
  [ "$(echo "$msg" | wc -l)" = 1 ] || fail "$1: more than one line: $msg"
  echo "$msg" | grep -qF "$A/models/probe.glb: $2" || fail "$1: message: $msg"
}
cp "$A/models/probe.glb" "$WORK/probe.glb"
head -c 700 "$WORK/probe.glb" > "$A/models/probe.glb"
refused truncated ""
echo "not a model" > "$A/models/probe.glb"
refused text "not a glTF binary file"
rm "$A/models/probe.glb"
refused missing "no such model file"
cp "$WORK/probe.glb" "$A/models/probe.glb"

if [ -x "${POOLPARK_BIN_DIR:-}/poolpark" ] && command -v Xvfb >/dev/null; then
  source "$HERE/window-lib.bash"
  # The window refuses the same file before it opens.
  head -c 100 "$WORK/probe.glb" > "$A/models/probe.glb"
  set +e
  in_display "$BIN" --data-dir "$WORK/win" --assets "$A" --screenshot "$WORK/no.png" --at 1
  rc=$?
  set -e
  [ "$rc" = 1 ] && grep -qF "$A/models/probe.glb" "$WORK/err" || fail "window with a broken model: $rc $(head -3 "$WORK/err")"
  cp "$WORK/probe.glb" "$A/models/probe.glb"

  # The sheet of a folder holding only the two fixtures (the park's own models are in the real one).
  cp -r "$A" "$WORK/sheet-assets"
  find "$WORK/sheet-assets/models" -name '*.glb' ! -name probe.glb ! -name walker.glb -delete
  run_ok "$BIN" --assets "$WORK/sheet-assets" --contact-sheet "$WORK/sheet.png" || fail "contact sheet: $(tail -3 "$WORK/err")"
  python3 - "$WORK/sheet.png" <<'PY' || fail "contact sheet picture"
import sys
from pngcheck import read_png, near
w, h, rows = read_png(sys.argv[1])
assert (w, h) == (640, 320), (w, h)
# The crate's blue body on the first tile, the figure's red shirt on the second, a dark label under each.
def share(x0, x1, test):
    px = [rows[y][x] for y in range(0, 300, 3) for x in range(x0, x1, 3)]
    return sum(1 for p in px if test(p)) / len(px)
blue = lambda p: p[2] > 150 and p[0] < 90
red = lambda p: p[0] > 150 and p[1] < 80 and p[2] < 80
assert share(0, 320, blue) > 0.05, share(0, 320, blue)
assert share(320, 640, red) > 0.01, share(320, 640, red)
ink = lambda p: sum(p) < 250
assert any(ink(rows[y][x]) for y in range(290, 316) for x in range(100, 220)), "no label on the first tile"
PY
fi
echo "models: ok"
