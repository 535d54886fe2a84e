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
cp "$WORK/err" "$WORK/unsaved.err"
# A read-only disk takes no log either: the notice then sends the player nowhere.
chmod 444 "$D/poolpark.log"
chmod 555 "$D"
run_ok "${PLAYER[@]}" "$BIN" --data-dir "$D" --assets "$A" --events "$WORK/events.jsonl" \
  --screenshot "$WORK/unlogged.png" --at 1 || fail "the read-only disk's run failed: $(tail -n 5 "$WORK/err")"
chmod 755 "$D"
chmod 644 "$D/save.db" "$D/poolpark.log"
grep -q "notice on screen: Progress is not being saved: the disk cannot be written" "$WORK/err" \
  || fail "on a read-only disk the notice: $(grep -i 'notice\|log file' "$WORK/err")"
mv "$WORK/unsaved.err" "$WORK/err"
cmp -s "$D/save.db" "$WORK/before.db" || fail "the read-only save changed"
[ "$(grep -c 'progress will not be kept' "$WORK/err")" = 1 ] || fail "not said once: $(cat "$WORK/err")"
# The log is written here, so the notice may send the player to it.
grep -q "notice on screen: Progress is not being saved (see poolpark.log)" "$WORK/err" \
  || fail "the notice does not name the log: $(grep notice "$WORK/err")"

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
# A hang-up (the terminal closed) quits like SIGTERM: a clean exit with the play time written. The
# play time also reaches the save every few seconds of play, with no quit at all.
H="$WORK/hangup"
play_time() {
  python3 - "$H/save.db" <<'PY' 2>/dev/null || echo -1
import sqlite3, sys
db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True, timeout=5)
row = db.execute("SELECT ivalue FROM kv WHERE key = 'playTimeSeconds'").fetchone()
print(row[0] if row else -1)
PY
}
(
  set +e
  run_ok sh -c 'echo $$ >"$0"; exec "$@"' "$WORK/pid" "$BIN" --data-dir "$H" --assets "${POOLPARK_ASSETS:?}"
  echo $? >"$WORK/hangup.rc"
) &
runner=$!
for _ in $(seq 1 1200); do
  [ -s "$WORK/pid" ] && [ "$(play_time)" -ge 5 ] && break
  sleep 0.25
done
[ "$(play_time)" -ge 5 ] || fail "the window's play time never reached the save: $(tail -n 5 "$WORK/err")"
before="$(play_time)"
kill -HUP "$(cat "$WORK/pid")"
wait "$runner"
[ "$(cat "$WORK/hangup.rc")" = 0 ] || fail "after SIGHUP the window exited $(cat "$WORK/hangup.rc"): $(tail -n 5 "$WORK/err")"
grep -q "hang-up signal: quitting" "$WORK/err" || fail "no hang-up line in the log: $(tail -n 5 "$WORK/err")"
[ "$(play_time)" -ge "$before" ] || fail "the play time went back at the hang-up"
echo "window-save: ok"
