#!/usr/bin/env bash
# The save, the play time, the tunables and the error paths of poolpark-sim.
source "$(dirname "$0")/lib.bash"

D="$WORK/save"
# Each launch starts its clock on a whole second: the stored login time keeps whole seconds only,
# so a start at, say, 0.99 s past a second would count a 10 s run as 9.
"$SIM" --data-dir "$D" --seconds 10 --start-time 2026-12-24T09:00:00 2>/dev/null >/dev/null
first="$("$SIM" --data-dir "$D" --seconds 0 --start-time 2026-12-24T10:00:00 --dump-store 2>/dev/null)"
second="$("$SIM" --data-dir "$D" --seconds 10 --start-time 2026-12-24T11:00:00 --dump-store 2>/dev/null)"
[ "$(json_get "$second" 'type(d).__name__')" = dict ] || fail "--dump-store is not one JSON object: $second"
[ "$(json_get "$second" 'd["firstTimeEntry"]')" = 1 ] || fail "firstTimeEntry: $second"
[ "$(json_get "$first" 'd["firstLoginDate"]')" = "$(json_get "$second" 'd["firstLoginDate"]')" ] \
  || fail "firstLoginDate changed between launches"
[ "$(json_get "$second" 'd["playTimeSeconds"]')" = 20 ] || fail "playTimeSeconds after 10 s + 0 s + 10 s: $second"
[ -s "$D/events.jsonl" ] || [ -f "$D/events.jsonl" ] || fail "no events.jsonl"
grep -q "poolpark starting" "$D/poolpark.log" || fail "no poolpark.log lines"

# --set, and a report of one JSON object.
report="$("$SIM" --data-dir "$D" --seconds 1 --set coins=500 --set sfxVolume=0.5 --set note='"hi there"' --report --dump-store 2>/dev/null)"
store="$(echo "$report" | head -n 1)"
timing="$(echo "$report" | tail -n 1)"
[ "$(json_get "$store" 'd["coins"]')" = 500 ] || fail "--set coins: $store"
[ "$(json_get "$store" 'd["sfxVolume"]')" = 0.5 ] || fail "--set float: $store"
[ "$(json_get "$store" 'd["note"]')" = "hi there" ] || fail "--set text: $store"
[ "$(json_get "$timing" 'd["frames"]')" = 60 ] || fail "--report frames: $timing"
[ "$(json_get "$timing" '"median" in d["frame_us"] and "p99" in d["frame_us"]')" = True ] || fail "report: $timing"

# A save overwritten with garbage is moved aside and a fresh one is used.
G="$WORK/garbage"
mkdir -p "$G"
head -c 4096 /dev/urandom > "$G/save.db"
cp "$G/save.db" "$WORK/garbage.copy"
out="$("$SIM" --data-dir "$G" --seconds 2 --set coins=7 --dump-store 2>"$WORK/err")" || fail "run on a garbage save failed"
[ "$(json_get "$out" 'd["coins"]')" = 7 ] || fail "fresh store not used: $out"
moved="$(ls "$G" | grep -v '^save\.db$' | grep '^save\.db\.' | grep -v -e '-wal$' -e '-shm$' | head -n 1)"
[ -n "$moved" ] || fail "the bad file was not kept beside the save: $(ls "$G")"
cmp -s "$G/$moved" "$WORK/garbage.copy" || fail "the kept file is not the bad save"
grep -q "$moved" "$G/poolpark.log" || fail "the log does not say where the bad save went"
again="$("$SIM" --data-dir "$G" --seconds 0 --dump-store 2>/dev/null)"
[ "$(json_get "$again" 'd["coins"]')" = 7 ] || fail "the fresh store did not keep what was saved"

# Tunables from a file; wrong types and bad JSON give the defaults and a log line.
C="$WORK/config"
echo '{"I_ECO_POOL_PRICE_TWO": 40}' > "$WORK/good.json"
"$SIM" --data-dir "$C/good" --seconds 0 --remote-config "$WORK/good.json" 2>/dev/null
grep -q "Economy: pool prices 40, 500, 1200" "$C/good/poolpark.log" || fail "remote price not used"
echo '{"I_ECO_POOL_PRICE_TWO": "forty"}' > "$WORK/type.json"
"$SIM" --data-dir "$C/type" --seconds 0 --remote-config "$WORK/type.json" 2>/dev/null
grep -q "Economy: pool prices 25, 500, 1200" "$C/type/poolpark.log" || fail "wrong type did not give the default"
grep -q "I_ECO_POOL_PRICE_TWO" "$C/type/poolpark.log" || fail "wrong type not logged"
echo '{"I_ECO_POOL_PRICE_TWO": 40' > "$WORK/bad.json"
"$SIM" --data-dir "$C/bad" --seconds 0 --remote-config "$WORK/bad.json" 2>/dev/null
grep -q "Economy: pool prices 25, 500, 1200" "$C/bad/poolpark.log" || fail "bad JSON did not give the defaults"
grep -qi "json" "$C/bad/poolpark.log" || fail "bad JSON not logged"

# Bad options: one line, exit 2. A bad layout: one line, exit 1.
set +e
msg="$("$SIM" --data-dir "$WORK/x" --frobnicate 2>&1 >/dev/null)"; rc=$?
set -e
[ "$rc" = 2 ] || fail "unknown option exit code $rc"
[ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -q -- "--frobnicate" || fail "unknown option message: $msg"
set +e
# Without --data-dir the folder comes from XDG_DATA_HOME or HOME; with neither there is none.
msg="$(env -u HOME -u XDG_DATA_HOME "$SIM" --seconds 1 2>&1 >/dev/null)"; rc=$?
set -e
# No folder is an unusable folder: exit 1, as in the window, in one line.
[ "$rc" = 1 ] && [ "$(echo "$msg" | wc -l)" = 1 ] && echo "$msg" | grep -q -- "no per-user data folder.*--data-dir" \
  || fail "missing --data-dir: $rc $msg"
set +e
msg="$("$SIM" --data-dir "$WORK/x" --set coins=abc 2>&1 >/dev/null)"; rc=$?
set -e
[ "$rc" = 2 ] || fail "bad --set exit code $rc"
echo "$msg" | grep -q "coins=abc" || fail "bad --set message: $msg"

A="$WORK/assets"
mkdir -p "$A/layout" "$A/templates"
echo '{"objects": [{"name": "GameManager", "components": [{"type": "GameManager", "vibrationDelay": "slow"}]}]}' \
  > "$A/layout/park.json"
set +e
msg="$("$SIM" --data-dir "$WORK/y" --assets "$A" 2>&1 >/dev/null | grep '^poolpark-sim:')"; rc=${PIPESTATUS[0]}
set -e
[ "$rc" = 1 ] || fail "bad layout exit code $rc"
echo "$msg" | grep -q "park.json: /GameManager: GameManager.vibrationDelay: expected a number" \
  || fail "bad layout message: $msg"
# A bad template is refused at start too, naming its file.
cp "$POOLPARK_ASSETS/layout/park.json" "$A/layout/park.json"
echo '{"name": "Bag", "components": [{"type": "NoSuchThing"}]}' > "$A/templates/Bag.json"
set +e
msg="$("$SIM" --data-dir "$WORK/z" --assets "$A" 2>&1 >/dev/null | grep '^poolpark-sim:')"; rc=${PIPESTATUS[0]}
set -e
[ "$rc" = 1 ] && echo "$msg" | grep -q 'Bag.json: /Bag: unknown component type "NoSuchThing"' \
  || fail "bad template: $rc $msg"
echo "foundation: ok"
