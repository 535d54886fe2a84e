#!/usr/bin/env bash
# The autopilot with every rewarded video failing: it still finishes, no
# reward is granted and the character is never left frozen. Pools 2 and 3
# cost less here so that the run stays short; the path through the game is
# the same.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/autoplay-checks.bash"

echo '{"I_ECO_POOL_PRICE_THREE": 250, "I_ECO_POOL_PRICE_FOUR": 450}' > "$WORK/cheap.json"
D="$WORK/fail"
start=$(date +%s)
# A frozen character would run out the clock (exit 3).
"$SIM" --data-dir "$D" --autoplay --until all-clean --seconds 1500 --ads fail --remote-config "$WORK/cheap.json" \
  --dump-store >"$WORK/fail.out" 2>"$WORK/fail.err" \
  || fail "the autopilot did not finish with failing videos: $(tail -n 5 "$WORK/fail.err")"
wall=$(( $(date +%s) - start ))
store="$(tail -n 1 "$WORK/fail.out")"

check_finished_store "$store"
check_events "$D/events.jsonl"
check_interstitials "$D/events.jsonl"
grep -q '"name":"rewarded:suggested:' "$D/events.jsonl" || fail "no rewarded offer was made"
grep -q '"type":"rewarded"' "$D/events.jsonl" || fail "no rewarded video was tried"
if grep -q '"name":"rewarded:taken:' "$D/events.jsonl"; then fail "a reward was granted for a failed video"; fi
# The money bags were not paid out: the coins never jumped by a bag's worth.
[ "$(json_get "$store" 'd.get("PlayerMissedMoneyBag_1", 0) + d.get("PlayerMissedMoneyBag_2", 0) >= 1')" = True ] \
  || fail "a failed money bag video was not followed by declining the bag: $store"
# The magnets pools 2 and 3 need were bought with coins.
[ "$(json_get "$store" 'd.get("poolID_3_magnetLevel", 0)')" -ge 2 ] || fail "pool 3's magnet is too weak: $store"
echo "autoplay (videos fail): all clean at $(sim_seconds "$D") s simulated, ${wall} s wall"
