#!/usr/bin/env bash
# The first-run tutorial played step by step by script commands: after each
# step the next guide arrow is shown and the character's zones open in the
# order of the tutorial's steps.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

D="$WORK/first"
cat > "$WORK/tutorial.txt" <<'SCRIPT'
wait 0.5
snapshot
tap
wait 0.5
clean
wait 0.5
snapshot
button HomeButton
wait 0.2
snapshot
wait 7
snapshot
goto PickupArea0
wait 2
snapshot
goto Shredder
wait 3
snapshot
goto ShredderMoneyPile
wait 0.5
snapshot
wait 12
snapshot
goto LockedItem1
wait 1
snapshot
goto PumpMachine1
wait 0.5
snapshot
quit
SCRIPT
"$SIM" --data-dir "$D" --script "$WORK/tutorial.txt" --seconds 300 --dump-store \
  >"$WORK/tutorial.out" 2>"$WORK/tutorial.err" || fail "the tutorial script failed: $(tail -n 5 "$WORK/tutorial.err")"
snap() { grep '^{"t"' "$WORK/tutorial.out" | sed -n "${1}p"; }
store="$(tail -n 1 "$WORK/tutorial.out")"
# expect STEP SNAPSHOT_NUMBER PYTHON_CONDITION: fails naming the step.
expect() {
  local s; s="$(snap "$2")"
  [ "$(json_get "$s" "$3")" = True ] || fail "$1: expected $3 in $s"
}

# The run is started for the player: the cleaning HUD is up, the start screen is not.
expect "opens in the cleaning of pool 0" 1 \
  'd["mode"] == "normal" and d["currentPool"] == 0 and "NormalGPPanel" in d["panels"] and "StartPanel" not in d["panels"] and d["arrows"] == [] and d["inputOff"] and d["tutorial"] == 0'
expect "pool 0 clean, home shown, no arrow, park zones closed" 2 \
  'd["pools"][0]["clean"] and "NormalGPPanel" in d["panels"] and d["arrows"] == [] and d["gates"] == []'
expect "home: the trash-holder tour runs, trash-holder zone open" 3 \
  'd["mode"] == "meta" and d["inputOff"] and d["gates"] == ["trashHolder"] and d["arrows"] == []'
expect "after the tour: the trash-holder arrow, bags waiting, input back" 4 \
  'd["arrows"] == ["ArrowTrashHolder"] and not d["inputOff"] and d["pools"][0]["bags"] > 0'
expect "bags picked up: shredder arrow and zone, trash holder closed" 5 \
  'd["arrows"] == ["ArrowShredder"] and d["gates"] == ["shredder"] and d["carried"] > 0 and d["pools"][0]["bags"] == 0'
expect "shredded: the money arrow and zone" 6 \
  'd["arrows"] == ["ArrowMoneyCollector"] and "money" in d["gates"] and d["carried"] == 0'
# The walk to the money waits out the water-park and pool-one tours that its zone starts.
expect "at the money: unlock arrow, locked item and vacuum zones, shredder closed" 7 \
  'd["arrows"] == ["ArrowUnlockPool"] and sorted(d["gates"]) == ["lockedItem", "money", "vaccum"] and not d["inputOff"] and d["coins"] == 25 and d["piles"]["ShredderMoneyPile"] == 0'
expect "the water park is open: customers pay at the desk; the tutorial still runs" 8 \
  'd["customers"] > 0 and d["piles"]["DeskMoneyPile"] > 0 and d["tutorial"] == 0 and d["arrows"] == ["ArrowUnlockPool"]'
expect "paid pool 1: the pool-one arrow, tutorial done, every zone open" 9 \
  'd["arrows"] == ["ArrowVacuumPoolOne"] and d["tutorial"] == 1 and len(d["gates"]) == 6 and d["pools"][1]["unlocked"]'
expect "at pool 1's pump machine: the arrow gives way to its panel" 10 \
  'd["arrows"] == [] and "PumpPanel1" in d["panels"]'

grep -q "unlock pool 1 and tutorial done" "$D/poolpark.log" || fail "no log line for the tutorial's end"
[ "$(json_get "$store" 'd.get("tutorial")')" = 1 ] || fail "tutorial not stored: $store"
[ "$(json_get "$store" 'd.get("waterParkTutorial")')" = 1 ] || fail "water-park tour not stored: $store"
for e in Home_Click CleaningPool:Pool_0 UnlockedPool:Pool_1; do
  grep -q "\"name\":\"$e\"" "$D/events.jsonl" || fail "no \"$e\" event"
done
echo "tutorial: ten steps in order"
