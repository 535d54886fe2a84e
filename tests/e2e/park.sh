#!/usr/bin/env bash
# One loop of the park played by script commands alone, from a save whose
# tutorial is done: clean pool 0, carry its bags to the shredder, collect the
# money and buy pool 1. Then relaunches: the piles and bags come back from
# the store, and customers pay at the desk and swim in the clean pool.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

D="$WORK/park"
snap() { grep '^{"t"' "$1" | sed -n "${2}p"; }

# 1. Clean pool 0 and come home; quit with the bags lying at the pickup area.
cat > "$WORK/clean.txt" <<'EOF'
wait 1
goto PumpMachine0
wait 0.5
snapshot
button GoButton
wait 2
snapshot
clean
wait 0.5
button HomeButton
wait 3
snapshot
quit
EOF
"$SIM" --data-dir "$D" --set tutorial=1 --script "$WORK/clean.txt" --seconds 600 --dump-store \
  >"$WORK/clean.out" 2>"$WORK/clean.err" || fail "the cleaning script failed: $(tail -n 5 "$WORK/clean.err")"
at_pump="$(snap "$WORK/clean.out" 1)"
normal="$(snap "$WORK/clean.out" 2)"
home="$(snap "$WORK/clean.out" 3)"
[ "$(json_get "$at_pump" 'd["mode"]')" = meta ] || fail "not in the park at the pump machine: $at_pump"
[ "$(json_get "$at_pump" '"PumpPanel0" in d["panels"]')" = True ] || fail "pump panel not open: $at_pump"
[ "$(json_get "$normal" 'd["mode"]')" = normal ] || fail "Go did not start the cleaning: $normal"
[ "$(json_get "$normal" 'd["currentPool"]')" = 0 ] || fail "cleaning the wrong pool: $normal"
[ "$(json_get "$home" 'd["mode"]')" = meta ] || fail "Home did not return to the park: $home"
bags="$(json_get "$home" '[p["bags"] for p in d["pools"] if p["id"] == 0][0]')"
[ "$bags" -ge 2 ] || fail "no bags at pool 0's pickup area after the run: $home"
[ "$(json_get "$home" '[p["clean"] for p in d["pools"] if p["id"] == 0][0]')" = True ] || fail "pool 0 not clean: $home"

# 1b. A locked pool's site is fenced: steered at pool 2's site (x 2..14, z 27..43) from the start,
# the character stops at the fence; once pool 2 is open, its pool stands there instead.
printf 'wait 0.5\nbutton PlayButton\nstick 0.25 1\nwait 1.9\nstick 0 1\nwait 0.5\nstick 0 0\nwait 0.2\nsnapshot\nquit\n' \
  > "$WORK/fence.txt"
"$SIM" --data-dir "$WORK/fence" --set tutorial=1 --script "$WORK/fence.txt" --seconds 60 >"$WORK/fence.out" \
  2>"$WORK/fence.err" || fail "the fence script failed: $(tail -n 5 "$WORK/fence.err")"
fenced="$(snap "$WORK/fence.out" 1)"
[ "$(json_get "$fenced" '2 < d["at"][0] < 14 and 26.5 < d["at"][1] < 43.5')" = False ] \
  || fail "the character walked into pool 2's locked site: $fenced"
[ "$(json_get "$fenced" '2 < d["at"][0] < 14 and d["at"][1] > 24')" = True ] \
  || fail "the character did not reach pool 2's fence: $fenced"

# 2. Relaunch: the bags are rebuilt from the store; carry, shred, collect, pay.
cat > "$WORK/loop.txt" <<'EOF'
wait 0.5
snapshot
goto PickupArea0
wait 2
snapshot
goto Shredder
wait 4
goto ShredderMoneyPile
wait 4
snapshot
goto LockedItem1
wait 30
EOF
"$SIM" --data-dir "$D" --script "$WORK/loop.txt" --until pool-unlocked:1 --seconds 600 --dump-store \
  >"$WORK/loop.out" 2>"$WORK/loop.err" || fail "the loop script failed: $(tail -n 5 "$WORK/loop.err")"
rebuilt="$(snap "$WORK/loop.out" 1)"
carrying="$(snap "$WORK/loop.out" 2)"
collected="$(snap "$WORK/loop.out" 3)"
store="$(tail -n 1 "$WORK/loop.out")"
[ "$(json_get "$rebuilt" '[p["bags"] for p in d["pools"] if p["id"] == 0][0]')" = "$bags" ] \
  || fail "the pickup area was not rebuilt with $bags bags: $rebuilt"
[ "$(json_get "$carrying" 'd["carried"]')" -ge 1 ] || fail "nothing picked up: $carrying"
coins="$(json_get "$collected" 'd["coins"]')"
price="$(json_get "$store" 'd["poolPrice_1"]')"
[ "$coins" -ge "$price" ] || fail "collected $coins coins, less than the price $price: $collected"
[ "$(json_get "$store" 'd["poolID_0_isClean"]')" = 1 ] || fail "poolID_0_isClean: $store"
[ "$(json_get "$store" 'd["poolID_1_isUnlocked"]')" = 1 ] || fail "poolID_1_isUnlocked: $store"
[ "$price" = 25 ] || fail "poolPrice_1 is not the price of pool 1: $store"
[ "$(json_get "$store" 'd["coins"]')" = $((coins - price)) ] || fail "coins not reduced by $price from $coins: $store"
for e in Go_Pool_Click TimeSpentInMeta CleaningPool:Pool_0 Home_Click UnlockedPool:Pool_1; do
  grep -q "\"name\":\"$e\"" "$D/events.jsonl" || fail "no \"$e\" event in events.jsonl"
done

# 3. Relaunch: customers queue, pay at the desk and swim in pool 0.
printf 'wait 60\nsnapshot\nquit\n' > "$WORK/park.txt"
"$SIM" --data-dir "$D" --script "$WORK/park.txt" --seconds 120 >"$WORK/park.out" 2>"$WORK/park.err" \
  || fail "the park run failed: $(tail -n 5 "$WORK/park.err")"
busy="$(snap "$WORK/park.out" 1)"
[ "$(json_get "$busy" 'd["customers"]')" -ge 3 ] || fail "no customers in the park: $busy"
desk="$(json_get "$busy" 'd["piles"]["DeskMoneyPile"]')"
[ "$desk" -ge 2 ] || fail "nobody paid at the desk: $busy"
grep -q "Bot enter pool : 0" "$D/poolpark.log" || fail "no customer went to pool 0"

# 4. Relaunch: the desk's pile comes back as it was left.
printf 'wait 0.1\nsnapshot\nquit\n' > "$WORK/look.txt"
"$SIM" --data-dir "$D" --script "$WORK/look.txt" --seconds 5 >"$WORK/look.out" 2>/dev/null || fail "relaunch failed"
again="$(snap "$WORK/look.out" 1)"
[ "$(json_get "$again" 'd["piles"]["DeskMoneyPile"]')" = "$desk" ] || fail "desk pile not rebuilt ($desk): $again"
echo "park loop: $bags bags, $coins coins, pool 1 bought for $price; desk pile $desk"
