# Checks shared by the autopilot's end-to-end scripts (sourced, not run).

# check_finished_store STORE_JSON: every pool unlocked and clean, the tutorial done.
check_finished_store() {
  local store="$1" id
  for id in 0 1 2 3; do
    [ "$(json_get "$store" "d.get('poolID_${id}_isClean', 0)")" = 1 ] || fail "pool $id is not clean: $store"
    if [ "$id" -gt 0 ]; then
      [ "$(json_get "$store" "d.get('poolID_${id}_isUnlocked', 0)")" = 1 ] || fail "pool $id is locked: $store"
    fi
  done
  [ "$(json_get "$store" "d.get('tutorial', 0)")" = 1 ] || fail "tutorial not stored as done: $store"
  [ "$(json_get "$store" "d.get('waterParkTutorial', 0)")" = 1 ] || fail "water-park tour not stored: $store"
}

# check_events FILE: the progression of a whole game, in order of first appearance.
check_events() {
  python3 - "$1" <<'PY' || fail "the events of a whole game are missing or out of order"
import json, sys
first = {}
starts = []
for n, line in enumerate(open(sys.argv[1])):
    e = json.loads(line)
    if e.get("kind") == "progression" and e.get("status") == "start":
        starts.append(e["name"])
    first.setdefault(e.get("name"), n)
# all-clean holds once the last pool's run is over, so its "CleaningPool" is in.
want = ["Go_Pool_Click", "Home_Click"] + [f"CleaningPool:Pool_{i}" for i in range(4)] + \
       [f"Pool-{i}-Reached-By-User" for i in range(4)] + [f"UnlockedPool:Pool_{i}" for i in range(1, 4)]
missing = [w for w in want if w not in first]
# A level's progression starts with the first cleaning run, named as the player sees it.
if not starts or starts[0] != "Level1":
    missing.append("progression start Level1")
order = [f"UnlockedPool:Pool_{i}" for i in range(1, 4)]
if not missing and [first[o] for o in order] != sorted(first[o] for o in order):
    missing.append("pools unlocked in order")
# Pool n's cleaning is reported after it was unlocked.
for i in range(1, 3):
    if not missing and first[f"CleaningPool:Pool_{i}"] < first[f"UnlockedPool:Pool_{i}"]:
        missing.append(f"pool {i} cleaned before it was bought")
if missing:
    print("missing: " + ", ".join(missing), file=sys.stderr)
sys.exit(1 if missing else 0)
PY
}

# check_interstitials FILE: interstitials shown at least 90 s apart.
check_interstitials() {
  python3 - "$1" <<'PY' || fail "interstitials closer than 90 s"
import json, sys
times = [e["t"] for e in map(json.loads, open(sys.argv[1]))
         if e.get("kind") == "ad" and e.get("type") == "interstitial" and e.get("shown")]
gaps = [b - a for a, b in zip(times, times[1:])]
bad = [round(g, 2) for g in gaps if g < 90.0 - 1e-6]
if bad:
    print(f"interstitial gaps {bad}", file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# sim_seconds DIR: the simulated time at the end of the run, from the log.
sim_seconds() { sed -n 's/.*simulation ended after \([0-9.]*\) s.*/\1/p' "$1/poolpark.log" | tail -n 1 | cut -d. -f1; }

# milestones FILE: when each pool was bought and cleaned, for the balance.
milestones() {
  python3 - "$1" <<'PY'
import json, sys
for e in map(json.loads, open(sys.argv[1])):
    n = e.get("name", "")
    if n.startswith(("UnlockedPool:", "CleaningPool:")):
        print(f"  {n} at {e['t']:.0f} s")
PY
}
