#!/usr/bin/env bash
# poolpark-sim's scripts and stop conditions on a small scene of its own (sim-assets/): every command,
# the snapshot line, the exit codes and the one-line messages that name the script's line.
source "$(dirname "$0")/lib.bash"

A="$WORK/assets"
cp -r "$(dirname "$0")/sim-assets" "$A"
mkdir -p "$A/templates"  # the scene uses no templates; the folder is what a real assets folder has

# run NAME SCRIPT_TEXT [OPTIONS...]: runs the script with the scene, a fresh data folder and the
# tutorial done; stdout in $WORK/NAME.out, stderr in $WORK/NAME.err, the status in $rc.
run() {
  local name="$1" text="$2"
  shift 2
  printf '%s\n' "$text" > "$WORK/$name.txt"
  set +e
  "$SIM" --data-dir "$WORK/$name" --assets "$A" --set tutorial=1 --script "$WORK/$name.txt" "$@" \
    >"$WORK/$name.out" 2>"$WORK/$name.err"
  rc=$?
  set -e
}
# expect_error NAME CODE TEXT: exit status CODE and exactly one message line (the log also goes to
# stderr) containing TEXT.
expect_error() {
  [ "$rc" = "$2" ] || fail "$1: exit status $rc, expected $2: $(cat "$WORK/$1.err")"
  local lines
  lines="$(grep -c '^poolpark-sim:' "$WORK/$1.err" || true)"
  [ "$lines" = 1 ] || fail "$1: $lines messages on stderr: $(cat "$WORK/$1.err")"
  grep '^poolpark-sim:' "$WORK/$1.err" | grep -qF -- "$3" || fail "$1: message $(cat "$WORK/$1.err"), expected $3"
}

# Every command, in one script; quit ends it normally and the store is still dumped.
run all "# every command
wait 0.5
snapshot
stick 1 0
wait 0.2
stick 0 0
press
release
tap
button PlayButton
snapshot
goto HomeZone   # the character already stands in it
snapshot
quit
wait 100" --dump-store
[ "$rc" = 0 ] || fail "the full script: exit $rc: $(cat "$WORK/all.err")"
[ "$(wc -l < "$WORK/all.out")" = 4 ] || fail "expected 3 snapshots and the store: $(cat "$WORK/all.out")"
first="$(sed -n 1p "$WORK/all.out")"
second="$(sed -n 2p "$WORK/all.out")"
third="$(sed -n 3p "$WORK/all.out")"
store="$(sed -n 4p "$WORK/all.out")"
[ "$(json_get "$first" 'd["t"]')" = 0.5 ] || fail "first snapshot t: $first"
[ "$(json_get "$first" 'sorted(d)')" = "['arrows', 'at', 'carried', 'coins', 'currentPool', 'customers', 'gates', 'inputOff', 'mode', 'panels', 'piles', 'pools', 'progress', 't', 'timeScale', 'tutorial']" ] \
  || fail "snapshot fields: $first"
[ "$(json_get "$first" 'd["mode"]')" = meta ] || fail "mode: $first"
[ "$(json_get "$first" '"PlayButton" in d["panels"] and "HiddenButton" not in d["panels"]')" = True ] \
  || fail "panels: $first"
# 0.2 s of stick, then tap and button take two frames each.
[ "$(json_get "$second" 'round(d["t"], 3)')" = 0.767 ] || fail "second snapshot t: $second"
[ "$(json_get "$third" 'd["t"]')" = "$(json_get "$second" 'd["t"]')" ] || fail "goto in the zone took time: $third"
[ "$(json_get "$store" 'd["tutorial"]')" = 1 ] || fail "--dump-store after quit: $store"

# The end of a script ends the run.
run ends "wait 0.25" --report
[ "$rc" = 0 ] || fail "script end: exit $rc"
[ "$(json_get "$(cat "$WORK/ends.out")" 'd["frames"]')" = 15 ] || fail "frames of wait 0.25: $(cat "$WORK/ends.out")"

# A bad line is refused before the park loads, naming the line.
run syntax "wait 1
# fine so far
fly away"
expect_error syntax 4 "syntax.txt:3: unknown command \"fly\""
run number "stick 1 north"
expect_error number 4 "number.txt:1: stick 1 north: expected two numbers"

# Commands that cannot be carried out stop the run, naming the line.
run hidden "wait 0.1
button HiddenButton
snapshot"
expect_error hidden 4 "hidden.txt:2: button HiddenButton: HiddenButton is hidden"
[ ! -s "$WORK/hidden.out" ] || fail "the script went on after the failed button: $(cat "$WORK/hidden.out")"
run grey "button GreyButton"
expect_error grey 4 "grey.txt:1: button GreyButton: GreyButton is not interactable"
run nowhere "goto Nowhere"
expect_error nowhere 4 "nowhere.txt:1: goto Nowhere: no object named Nowhere"
run pen "snapshot
goto Pen"
expect_error pen 4 "pen.txt:2: goto Pen: not in Pen after 60 s"
grep -q "simulation ended after 60" "$WORK/pen/poolpark.log" || fail "the walk did not last 60 s: $(grep 'ended' "$WORK/pen/poolpark.log")"
run clean "clean"
expect_error clean 4 "clean.txt:1: clean: no pool is being cleaned"

# --seconds cuts a script short: status 3.
run short "wait 5
snapshot" --seconds 1
[ "$rc" = 3 ] || fail "--seconds before the script ended: exit $rc"
[ ! -s "$WORK/short.out" ] || fail "the cut script still printed: $(cat "$WORK/short.out")"

# --until: 0 when it holds (here from the start), 3 when time runs out, checked past the script's end.
run holds "wait 30" --until pool-unlocked:2 --set poolID_2_isUnlocked=1 --report
[ "$rc" = 0 ] || fail "--until that holds: exit $rc $(cat "$WORK/holds.err")"
[ "$(json_get "$(cat "$WORK/holds.out")" 'd["frames"]')" = 0 ] || fail "--until held at start: $(cat "$WORK/holds.out")"
run late "snapshot" --until pool-clean:1 --seconds 0.5 --report
[ "$rc" = 3 ] || fail "--until that never holds: exit $rc"
[ "$(json_get "$(tail -n 1 "$WORK/late.out")" 'd["frames"]')" = 30 ] || fail "ran past the script: $(cat "$WORK/late.out")"
set +e
"$SIM" --data-dir "$WORK/plain" --assets "$A" --seconds 0.2 --until tutorial-done >/dev/null 2>&1; rc=$?
set -e
[ "$rc" = 3 ] || fail "no script, --until not held: exit $rc"

# Option errors: exit 2; an unreadable script: exit 1.
set +e
msg="$("$SIM" --data-dir "$WORK/x" --until pool-clean:9 2>&1 >/dev/null)"; rc=$?
set -e
[ "$rc" = 2 ] && echo "$msg" | grep -q "pool-clean:9" || fail "bad --until: $rc $msg"
set +e
msg="$("$SIM" --data-dir "$WORK/x" --script "$WORK/none.txt" 2>&1 >/dev/null)"; rc=$?
set -e
[ "$rc" = 1 ] && echo "$msg" | grep -q "none.txt" || fail "missing script: $rc $msg"
"$SIM" --help | grep -q -- "--until CONDITION" || fail "--help does not describe --until"
"$SIM" --help | grep -q "goto ZONE" || fail "--help does not describe the script commands"
echo "sim-script: ok"
