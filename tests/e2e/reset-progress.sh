#!/usr/bin/env bash
# Reset progress from the settings panel, in the simulator: the button only asks, the question's
# RESET moves the save aside whole (its coins and tutorial still in it) and the park starts again
# on a fresh save as at a first launch (the tutorial's first cleaning run), the settings kept.
source "$(dirname "$0")/lib.bash"

D="$WORK/data"
"$SIM" --data-dir "$D" --set tutorial=1 --set coins=500 --set musicVolume=0.3 --set 'quality="low"' --seconds 0.1 \
  >/dev/null 2>&1 || fail "could not prepare the save"

# The confirmation is not there before the question is asked.
printf '%s\n' 'wait 1' 'button SettingsButton' 'button ResetConfirmButton' > "$WORK/hasty.txt"
set +e
"$SIM" --data-dir "$D" --script "$WORK/hasty.txt" >/dev/null 2>"$WORK/hasty.err"
rc=$?
set -e
[ "$rc" = 4 ] || fail "pressing RESET with no question up: exit $rc, not 4 (a failed script)"
grep -q "ResetConfirmButton is hidden" "$WORK/hasty.err" || fail "no 'hidden' for the unasked RESET: $(tail -n 2 "$WORK/hasty.err")"
ls "$D" | grep -q reset && fail "the save was moved aside without the question: $(ls "$D")"

# Asked, cancelled, asked again and confirmed.
printf '%s\n' 'wait 1' 'button SettingsButton' 'button ResetProgressButton' 'button ResetCancelButton' \
  'button ResetProgressButton' 'button ResetConfirmButton' 'wait 2' > "$WORK/reset.txt"
before=$(wc -l < "$D/events.jsonl")
"$SIM" --data-dir "$D" --script "$WORK/reset.txt" --dump-store >"$WORK/reset.out" 2>"$WORK/reset.err" \
  || fail "the reset script failed: $(tail -n 3 "$WORK/reset.err")"
aside=$(ls "$D" | grep '^save\.db\.reset-' || true)
[ "$(echo "$aside" | grep -c .)" = 1 ] || fail "not one old save beside the new one: $(ls "$D")"
grep -q "progress reset: the old save is kept as $D/$aside" "$D/poolpark.log" || fail "the log does not name the old save"
store="$(tail -n 1 "$WORK/reset.out")"
python3 - "$D/$aside" "$store" "$D/events.jsonl" "$before" <<'PY' || fail "the reset did not start the park afresh (above)"
import json, sqlite3, sys
old = dict(sqlite3.connect(sys.argv[1]).execute("select key, coalesce(ivalue, fvalue, svalue) from kv"))
new = json.loads(sys.argv[2])
problems = []
if str(old.get("coins")) != "500" or str(old.get("tutorial")) != "1":
    problems.append(f"the old save lost its progress: coins {old.get('coins')}, tutorial {old.get('tutorial')}")
for key in ("coins", "tutorial", "level"):
    if key in new:
        problems.append(f"the fresh save has {key} = {new[key]}")
if round(new.get("musicVolume", 0), 3) != 0.3 or new.get("quality") != "low":
    problems.append(f"the settings were not kept: musicVolume {new.get('musicVolume')}, quality {new.get('quality')}")
if new.get("poolID_0_isUnlocked") != 1:
    problems.append("pool 0 is not unlocked again as at a first launch")
# The first launch's cleaning run of pool 0 starts after the reset.
events = [json.loads(l) for l in open(sys.argv[3]).readlines()[int(sys.argv[4]):]]
starts = [e for e in events if e.get("kind") == "progression" and e.get("status") == "start"]
if not starts:
    problems.append("no cleaning run started after the reset")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
echo "reset-progress: asked first; the old save is kept whole as $aside; the park starts afresh with the settings"
