#!/usr/bin/env bash
# The money bag and the rewarded item as script commands and the autopilot
# meet them: `goto MoneyBag1` arrives when the bag's offer opens at its rim,
# `clean` closes the rewarded item's panel that stops the robot, and a game
# that ended with a bag's offer up plays on to every pool clean whatever the
# videos do.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/autoplay-checks.bash"

# Pool 1 bought and not yet cleaned: cleaning it puts its money bag in the park.
POOL1=(--set tutorial=1 --set waterParkTutorial=1 --set poolID_0_isClean=1 --set poolID_1_isUnlocked=1
       --set poolPrice_1=25)
cat > "$WORK/bag.txt" <<'EOF'
wait 1
goto PumpMachine1
wait 0.5
button GoButton
wait 2
clean
wait 0.5
button HomeButton
wait 3
goto MoneyBag1
snapshot
quit
EOF

# 1. goto MoneyBag1 arrives with the offer open, long before its 60 s.
D="$WORK/bag"
"$SIM" --data-dir "$D" "${POOL1[@]}" --script "$WORK/bag.txt" >"$WORK/bag.out" 2>"$WORK/bag.err" \
  || fail "goto MoneyBag1 did not arrive: $(tail -n 2 "$WORK/bag.err")"
at_bag="$(grep '^{"t"' "$WORK/bag.out" | tail -n 1)"
[ "$(json_get "$at_bag" '"MoneyBagPanel" in d["panels"] and d["inputOff"]')" = True ] \
  || fail "the bag's offer is not open at the end of goto: $at_bag"
[ "$(json_get "$at_bag" 'd["t"] < 40')" = True ] || fail "goto MoneyBag1 took too long: $at_bag"

# 2. The game ended (quit) with the offer up; the autopilot plays that save
# to the end with every video failing, closed, and watched.
# Cheap pools keep the three games short; the way through the game is the same.
echo '{"I_ECO_POOL_PRICE_THREE": 120, "I_ECO_POOL_PRICE_FOUR": 200}' > "$WORK/cheap.json"
pids=()
for ads in fail close watch; do
  cp -r "$D" "$WORK/after-$ads"
  "$SIM" --data-dir "$WORK/after-$ads" --autoplay --until all-clean --seconds 1500 --ads "$ads" \
    --remote-config "$WORK/cheap.json" --dump-store >"$WORK/after-$ads.out" 2>"$WORK/after-$ads.err" &
  pids+=($!)
done
i=0
for ads in fail close watch; do
  wait "${pids[$i]}" \
    || fail "--ads $ads: the save left with the bag's offer up did not play to all clean: $(tail -n 3 "$WORK/after-$ads.err")"
  check_finished_store "$(tail -n 1 "$WORK/after-$ads.out")"
  i=$((i + 1))
done

# 3. clean with the rewarded item's panel up: every run of pool 3 offers it.
echo '{"I_RV_UNLIMITED_PROBABILITY": 100}' > "$WORK/rv.json"
cat > "$WORK/rv.txt" <<'EOF'
wait 1
goto PumpMachine3
wait 0.5
button GoButton
wait 2
clean
snapshot
EOF
R="$WORK/rv"
"$SIM" --data-dir "$R" --set tutorial=1 --set waterParkTutorial=1 --set poolID_0_isClean=1 \
  --set poolID_1_isUnlocked=1 --set poolID_1_isClean=1 --set poolID_2_isUnlocked=1 --set poolID_2_isClean=1 \
  --set poolID_3_isUnlocked=1 --set poolID_3_magnetLevel=2 --remote-config "$WORK/rv.json" \
  --script "$WORK/rv.txt" >"$WORK/rv.out" 2>"$WORK/rv.err" \
  || fail "clean with the rewarded item's panel: $(tail -n 2 "$WORK/rv.err")"
grep -q 'Create RVItem True' "$R/poolpark.log" || fail "pool 3's run offered no rewarded item"
grep -q '"name":"rewarded:suggested:RV_Unlimited_pool3"' "$R/events.jsonl" || fail "the item's panel never opened"
done_snap="$(grep '^{"t"' "$WORK/rv.out" | tail -n 1)"
[ "$(json_get "$done_snap" '[p["clean"] for p in d["pools"] if p["id"] == 3][0]')" = True ] \
  || fail "pool 3 not clean after clean: $done_snap"
echo "money bag and rewarded item: goto arrived at $(json_get "$at_bag" 'd["t"]') s; played on with fail, close, watch"
