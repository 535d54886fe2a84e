#!/usr/bin/env bash
# The window says so when progress is not being saved: a red strip with a notice at the top while
# the save is read-only, and none while it is written.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"

A="$WORK/assets"
cp -r "$(dirname "$0")/window-assets" "$A"
mkdir -p "$A/templates"
# Permissions bind root too once it gives up overriding them (CI runs as root).
PLAYER=()
[ "$(id -u)" = 0 ] && PLAYER=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)

D="$WORK/data"
run_ok "$BIN" --data-dir "$D" --assets "$A" --screenshot "$WORK/saving.png" --at 1 \
  || fail "the first run failed: $(tail -n 5 "$WORK/err")"
cp "$D/save.db" "$WORK/before.db"
chmod 444 "$D/save.db"
run_ok "${PLAYER[@]}" "$BIN" --data-dir "$D" --assets "$A" --events "$WORK/events.jsonl" \
  --screenshot "$WORK/unsaved.png" --at 1 || fail "the read-only run failed: $(tail -n 5 "$WORK/err")"
chmod 644 "$D/save.db"
cmp -s "$D/save.db" "$WORK/before.db" || fail "the read-only save changed"
[ "$(grep -c 'progress will not be kept' "$WORK/err")" = 1 ] || fail "not said once: $(cat "$WORK/err")"

# The strip: the top 3 % of a 720x1280 window (less its edges), mostly the notice's dark red.
python3 - "$WORK/saving.png" "$WORK/unsaved.png" <<'PY' || fail "the notice is not drawn as it should be"
import sys
from pngcheck import *

def red_share(path):
    w, h, rows = read_png(path)
    strip = region(rows, 0, 2, w, int(w * 0.06) - 2, step=2)
    reds = [p for p in strip if p[0] > 110 and p[1] < 70 and p[2] < 70]
    return len(reds) / max(1, len(strip))

saving, unsaved = red_share(sys.argv[1]), red_share(sys.argv[2])
print(f"red at the top: {saving:.2f} while saving, {unsaved:.2f} while not")
sys.exit(0 if saving < 0.2 and unsaved > 0.6 else 1)
PY
echo "window-save: ok"
