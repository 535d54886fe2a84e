#!/usr/bin/env bash
# kill -9 at any moment, the first launch included: the save stays whole, nothing committed goes
# back, no game operation is half saved, and the game still plays to every pool clean.
#
# POOLPARK_KILL_SOAK=N runs N kills at random moments instead of the short 12 (a soak, for example
# POOLPARK_KILL_SOAK=300); the save's POOLPARK_CRASH_AFTER_COMMIT=N test hook kills the program
# right after its Nth commit.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

KILLS="${POOLPARK_KILL_SOAK:-12}"
START=2026-12-24T09:00:00
CHECK="$WORK/check.py"
cat > "$CHECK" <<'PY'
# check.py DB [PREVIOUS.json]: the save's integrity and its economy, as JSON on stdout; with the
# state after the previous kill, also that nothing went back.
import json, re, sqlite3, sys

db = sqlite3.connect(sys.argv[1])
ok = db.execute("PRAGMA integrity_check").fetchone()[0]
if ok != "ok":
    sys.exit("integrity_check: " + ok)
# Killed between making the file and its table: an empty save, which the next run fills.
tables = [r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
if tables not in ([], ["kv"]):
    sys.exit(f"foreign tables: {tables}")
kv = {k: (i if t == 0 else f if t == 1 else s) for k, t, i, f, s in
      db.execute("SELECT key, type, ivalue, fvalue, svalue FROM kv")} if tables else {}
db.close()

log = open(sys.argv[1].rsplit("/", 1)[0] + "/poolpark.log", errors="replace").read()
prices = re.findall(r"upgrades from (\d+) \(length\), (\d+) \(power\)", log)
length, power = map(int, prices[-1]) if prices else (35, 40)

def spent(level, first, price):
    return sum(price(l) for l in range(first, level))

# Everything ever earned, as far as the save tells: coins held, coins paid into pools, coins paid
# for upgrades. An operation moves coins from one to another; earning only adds. So this never
# falls, and a half-saved purchase (charged, not given) makes it fall.
wealth = kv.get("coins", 0)
wealth += sum(v for k, v in kv.items() if k.startswith("poolPrice_"))
wealth += spent(kv.get("playerSpeed", 8), 8, lambda l: 25 * l + 25)
wealth += spent(kv.get("playerCapacity", 8), 8, lambda l: 25 * l + 25)
wealth += spent(kv.get("TrashHolderCapacityLevel", 0), 0, lambda l: 25 * l + 25)
for k, v in kv.items():
    if k.endswith("_RobotLevel"):
        wealth += spent(v, 0, lambda l: length * (l + 1))
    if k.endswith("_magnetLevel"):
        wealth += spent(v, 0, lambda l: power * (l + 1))

# What only ever grows (or, once set, stays).
grows = {k: v for k, v in kv.items()
         if k in ("playTimeSeconds", "tutorial", "firstTimeEntry", "waterParkTutorial", "playerSpeed",
                  "playerCapacity", "TrashHolderCapacityLevel")
         or k.endswith(("_isUnlocked", "_RobotLevel", "_magnetLevel")) or k.startswith("poolPrice_")}
state = {"wealth": wealth, "grows": grows, "first": kv.get("firstLoginDate")}
if len(sys.argv) > 2:
    before = json.load(open(sys.argv[2]))
    if wealth < before["wealth"]:
        sys.exit(f"wealth fell from {before['wealth']} to {wealth}: {kv}")
    for k, v in before["grows"].items():
        if grows.get(k, 0) < v:
            sys.exit(f"{k} went back from {v} to {grows.get(k)}: {kv}")
    if before["first"] is not None and kv.get("firstLoginDate") != before["first"]:
        sys.exit(f"firstLoginDate changed from {before['first']} to {kv.get('firstLoginDate')}")
print(json.dumps(state))
PY
# The save without what the clock writes at quit, one key a line.
economy() {
  python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for k, t, i, f, s in db.execute("SELECT key, type, ivalue, fvalue, svalue FROM kv ORDER BY key"):
    if k not in ("playTimeSeconds", "loginDate"):
        print(k, i if t == 0 else f if t == 1 else s)
PY
}

# 1. Right after a chosen commit of a fresh game: the save is what a run that stops at that frame
# saves, key for key. A coin counted but still on its pile, a price paid into a pool but not
# charged, would differ.
for n in 1 2 3 6 12 25; do
  D="$WORK/commit$n"
  set +e
  POOLPARK_CRASH_AFTER_COMMIT=$n "$SIM" --data-dir "$D" --autoplay --seed 3 --start-time "$START" \
    --seconds 120 >/dev/null 2>"$WORK/err"
  rc=$?
  set -e
  [ "$rc" = 137 ] || fail "commit $n: exit $rc, not killed: $(tail -n 2 "$WORK/err")"
  frame="$(sed -n 's/^POOLPARK_CRASH_AFTER_COMMIT: killed after commit [0-9]*, frame \([0-9]*\)$/\1/p' "$WORK/err")"
  [ -n "$frame" ] || fail "commit $n: no line naming the frame: $(tail -n 2 "$WORK/err")"
  python3 "$CHECK" "$D/save.db" >/dev/null || fail "commit $n: bad save"
  R="$WORK/reference$n"
  "$SIM" --data-dir "$R" --autoplay --seed 3 --start-time "$START" \
    --seconds "$(python3 -c "print($frame / 60)")" >/dev/null 2>&1 || fail "reference run to frame $frame failed"
  diff <(economy "$D/save.db") <(economy "$R/save.db") >"$WORK/diff" \
    || fail "killed after commit $n (frame $frame), the save differs from the frame's end: $(cat "$WORK/diff")"
done

# 2. One save killed over and over, at random moments and right after random commits; each run
# carries on from what the last one saved.
D="$WORK/save"
RANDOM=7
for ((k = 1; k <= KILLS; k++)); do
  if ((k % 3 == 0)); then
    set +e
    POOLPARK_CRASH_AFTER_COMMIT=$((1 + RANDOM % 20)) "$SIM" --data-dir "$D" --autoplay --seed "$k" \
      --until all-clean --seconds 600 >/dev/null 2>&1
    rc=$?
    set -e
  else
    "$SIM" --data-dir "$D" --autoplay --seed "$k" --until all-clean --seconds 600 >/dev/null 2>&1 &
    pid=$!
    # From the middle of loading to well into play.
    sleep "$(python3 -c "import random; random.seed($k); print(round(random.uniform(0.05, 2.5), 3))")"
    kill -9 "$pid" 2>/dev/null || true
    set +e
    wait "$pid"
    rc=$?
    set -e
  fi
  # 0 or 3: a fast build played to every pool clean, or ran out of its 600 s, before the kill.
  [ "$rc" = 137 ] || [ "$rc" = 0 ] || [ "$rc" = 3 ] || fail "kill $k: exit $rc"
  [ -f "$D/save.db" ] || continue  # killed before the save was made
  prev=()
  [ -f "$WORK/state.json" ] && prev=("$WORK/state.json")
  python3 "$CHECK" "$D/save.db" "${prev[@]}" >"$WORK/state.next" 2>"$WORK/why" \
    || fail "after kill $k: $(cat "$WORK/why")"
  mv "$WORK/state.next" "$WORK/state.json"
  ls "$D" | grep -q corrupt && fail "after kill $k a save was moved aside: $(ls "$D")"
done
[ -f "$WORK/state.json" ] || fail "no kill left a save"

# 3. The killed save still plays to the end.
"$SIM" --data-dir "$D" --autoplay --until all-clean --seconds 3600 >/dev/null 2>"$WORK/err" \
  || fail "the killed save did not play to every pool clean: $(tail -n 3 "$WORK/err")"
python3 "$CHECK" "$D/save.db" "$WORK/state.json" >/dev/null || fail "the last run went back"
echo "kill-save: ok ($KILLS kills and 6 chosen commits)"
