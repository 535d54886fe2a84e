#!/usr/bin/env bash
# The autopilot plays a fresh save through the tutorial to every pool clean,
# every rewarded video watched to its end: on the sanitizer build with pools 2
# and 3 cheaper (the same path through the game and the same ad answers, in a
# third of the frames), and once at the default prices on the release build.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/autoplay-checks.bash"

# The autopilot and a script cannot both drive the input.
echo "wait 1" > "$WORK/s.txt"
set +e
msg="$("$SIM" --data-dir "$WORK/both" --autoplay --script "$WORK/s.txt" 2>&1)"; rc=$?
set -e
[ "$rc" = 2 ] || fail "--autoplay with --script exited $rc, not 2"
[ "$msg" = "poolpark-sim: --autoplay and --script cannot be combined" ] || fail "message: $msg"

# The default prices: the whole game within the hour.
"$FAST_SIM" --data-dir "$WORK/full" --autoplay --until all-clean --seconds 3600 --ads watch --dump-store \
  >"$WORK/full.out" 2>"$WORK/full.err" || fail "the autopilot did not finish at the default prices: $(tail -n 5 "$WORK/full.err")"
check_finished_store "$(tail -n 1 "$WORK/full.out")"
check_events "$WORK/full/events.jsonl"
check_interstitials "$WORK/full/events.jsonl"
echo "autoplay (default prices): all clean at $(sim_seconds "$WORK/full") s simulated"

echo '{"I_ECO_POOL_PRICE_THREE": 250, "I_ECO_POOL_PRICE_FOUR": 450}' > "$WORK/cheap.json"
D="$WORK/watch"
start=$(date +%s)
"$SIM" --data-dir "$D" --autoplay --until all-clean --seconds 1500 --ads watch --remote-config "$WORK/cheap.json" --dump-store \
  >"$WORK/watch.out" 2>"$WORK/watch.err" || fail "the autopilot did not finish: $(tail -n 5 "$WORK/watch.err")"
wall=$(( $(date +%s) - start ))
store="$(tail -n 1 "$WORK/watch.out")"

check_finished_store "$store"
check_events "$D/events.jsonl"
check_interstitials "$D/events.jsonl"
grep -q '"name":"Upgrade_Vacuum_Length:Pool-' "$D/events.jsonl" || fail "no length upgrade was bought"
# Every reward taken was offered first, and at least one was taken.
python3 - "$D/events.jsonl" <<'PY' || fail "rewarded offers and rewards do not pair up"
import json, sys
suggested, taken = set(), []
for line in open(sys.argv[1]):
    e = json.loads(line)
    name = e.get("name", "")
    if name.startswith("rewarded:suggested:"):
        suggested.add(name.split(":", 2)[2])
    elif name.startswith("rewarded:taken:"):
        taken.append(name.split(":", 2)[2])
sys.exit(0 if taken and all(t in suggested for t in taken) else 1)
PY
# Both answers to the offers were given: a money bag taken and one declined.
grep -q '"name":"rewarded:taken:MoneyBag-' "$D/events.jsonl" || fail "no money bag was taken"
grep -q 'autopilot: press CloseMoneyBagButton' "$D/poolpark.log" || fail "no money bag was declined"
echo "autoplay (watch): all clean at $(sim_seconds "$D") s simulated, ${wall} s wall"
milestones "$D/events.jsonl"
