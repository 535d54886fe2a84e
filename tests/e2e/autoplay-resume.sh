#!/usr/bin/env bash
# The autopilot stopped half-way and started again on the same folder goes on
# from the store and still finishes. Pools 2 and 3 cost less here so that the
# runs stay short.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/autoplay-checks.bash"

echo '{"I_ECO_POOL_PRICE_THREE": 250, "I_ECO_POOL_PRICE_FOUR": 450}' > "$WORK/cheap.json"
D="$WORK/resume"
"$SIM" --data-dir "$D" --autoplay --until pool-unlocked:2 --seconds 1500 --remote-config "$WORK/cheap.json" \
  --dump-store >"$WORK/half.out" 2>"$WORK/half.err" || fail "the first half did not reach pool 2: $(tail -n 5 "$WORK/half.err")"
half="$(tail -n 1 "$WORK/half.out")"
[ "$(json_get "$half" 'd.get("poolID_2_isUnlocked", 0)')" = 1 ] || fail "pool 2 not bought in the first half: $half"
[ "$(json_get "$half" 'd.get("poolID_3_isUnlocked", 0)')" = 0 ] || fail "the first half went past its stop: $half"
[ "$(json_get "$half" 'd.get("tutorial", 0)')" = 1 ] || fail "tutorial not done in the first half: $half"
first_events=$(wc -l < "$D/events.jsonl")

"$SIM" --data-dir "$D" --autoplay --until all-clean --seconds 1500 --remote-config "$WORK/cheap.json" \
  --dump-store >"$WORK/rest.out" 2>"$WORK/rest.err" || fail "the second half did not finish: $(tail -n 5 "$WORK/rest.err")"
store="$(tail -n 1 "$WORK/rest.out")"
check_finished_store "$store"
# The second half started in the park, not in a new tutorial: the tutorial's
# first cleaning of pool 0 and pool 1's purchase are not repeated.
tail -n +"$((first_events + 1))" "$D/events.jsonl" > "$WORK/rest.jsonl"
for e in CleaningPool:Pool_0 UnlockedPool:Pool_1 UnlockedPool:Pool_2; do
  if grep -q "\"name\":\"$e\"" "$WORK/rest.jsonl"; then fail "the second half repeated \"$e\""; fi
done
grep -q '"name":"UnlockedPool:Pool_3"' "$WORK/rest.jsonl" || fail "the second half did not buy pool 3"
# Money earned before the stop is kept: the second half starts with the first half's coins.
[ "$(json_get "$store" 'd.get("poolPrice_2", 0)')" = "$(json_get "$half" 'd.get("poolPrice_2", 0)')" ] \
  || fail "pool 2's payment changed across the restart"
echo "autoplay (resumed): stopped at $(json_get "$half" 'd.get("coins")') coins with pool 2 bought; finished"
