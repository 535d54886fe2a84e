#!/usr/bin/env bash
# One program writes a save at a time: a second simulator (or the window) on a folder in use
# exits 5 with one line naming the folder, and the first one's save ends exactly as the first one
# left it. A hang-up quits like SIGTERM, with the play time written; kill -9 loses at most a few
# seconds of it; the write-ahead log stays short through a whole game.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

START=2026-12-24T09:00:00
# A run far longer than any check here; each is ended by a signal.
LONG=(--autoplay --start-time "$START" --seconds 36000)

# waits_for WHAT COMMAND...: polls until COMMAND succeeds (ample room: a loaded sanitizer build
# takes a while to load the park).
waits_for() {
  local what="$1"
  shift
  for _ in $(seq 1 1200); do
    "$@" && return 0
    sleep 0.1
  done
  fail "gave up waiting for $what"
}
# The stored value of a key, or -1 while there is none (or no save yet). Read-only: no -shm or
# -wal of its own, so the program writing the file sees no second writer.
stored() {
  python3 - "$1" "$2" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True, timeout=5)
    row = db.execute("SELECT ivalue FROM kv WHERE key = ?", (sys.argv[2],)).fetchone()
    print(row[0] if row and row[0] is not None else -1)
except sqlite3.Error:
    print(-1)
PY
}
at_least() { [ "$(stored "$1" "$2")" -ge "$3" ]; }
holds_lock() { [ "$(cat "$1/save.db.lock" 2>/dev/null)" = "$2" ]; }
# The save as the simulator's --dump-store prints it.
dump() {
  python3 - "$1" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
print(json.dumps({k: (i if t == 0 else f if t == 1 else s) for k, t, i, f, s in
                  db.execute("SELECT key, type, ivalue, fvalue, svalue FROM kv ORDER BY key")},
                 sort_keys=True))
PY
}
ended_after() { sed -n 's/.*simulation ended after \([0-9.]*\) s$/\1/p' "$1/poolpark.log" | tail -n 1; }

# 1. Two programs, one folder. The first plays on while the second is refused.
D="$WORK/shared"
"$SIM" --data-dir "$D" "${LONG[@]}" --seed 1 --dump-store >"$WORK/first.out" 2>"$WORK/first.err" &
first=$!
waits_for "the first simulator to hold the save" holds_lock "$D" "$first"
waits_for "the first simulator's play" at_least "$D/save.db" playTimeSeconds 10
set +e
"$SIM" --data-dir "$D" --autoplay --seconds 30 --set coins=0 >"$WORK/second.out" 2>"$WORK/second.err"
rc=$?
set -e
[ "$rc" = 5 ] || fail "the second simulator: exit $rc, not 5: $(cat "$WORK/second.err")"
# Its own words, besides the log's lines (which standard error carries too): one line.
own() { grep -v '^\[[0-9-]* [0-9:.]*\] \[' "$1" || true; }
[ "$(own "$WORK/second.err")" = "poolpark-sim: the save folder $D is in use by another program (process $first); close it first, or give this one another folder" ] \
  || fail "the second simulator's refusal: $(cat "$WORK/second.err")"
# The window is refused the same way, before it opens a window (no display needed).
BIN="${POOLPARK_BIN_DIR:-}/poolpark"
if [ -n "${POOLPARK_BIN_DIR:-}" ] && [ -x "$BIN" ]; then
  set +e
  env -u DISPLAY "$BIN" --data-dir "$D" --assets "${POOLPARK_ASSETS:?}" >/dev/null 2>"$WORK/window.err"
  rc=$?
  set -e
  [ "$rc" = 5 ] || fail "the window: exit $rc, not 5: $(cat "$WORK/window.err")"
  [ "$(own "$WORK/window.err" | wc -l)" = 1 ] && own "$WORK/window.err" | grep -qF "poolpark: the save folder $D is in use" \
    || fail "the window's refusal: $(cat "$WORK/window.err")"
fi

# 2. A hang-up ends the first run as SIGTERM would: a clean exit, the play time written. The file
# then holds exactly what the first run held at its end: nothing of the refused ones.
kill -HUP "$first"
set +e
wait "$first"
rc=$?
set -e
[ "$rc" = 0 ] || fail "the first simulator after SIGHUP: exit $rc: $(tail -n 3 "$WORK/first.err")"
played="$(ended_after "$D")"
[ -n "$played" ] || fail "the first simulator did not say how long it played"
[ "$(stored "$D/save.db" playTimeSeconds)" = "$(python3 -c "print(int($played))")" ] \
  || fail "after $played s and SIGHUP the save holds $(stored "$D/save.db" playTimeSeconds) s of play"
[ "$(stored "$D/save.db" launchCount)" = 1 ] || fail "a refused program counted a launch"
diff <(python3 -c "import json,sys; print(json.dumps(json.loads(sys.stdin.read()), sort_keys=True))" \
  <"$WORK/first.out") <(dump "$D/save.db") >"$WORK/diff" \
  || fail "the save is not what the first simulator ended with: $(cat "$WORK/diff")"

# 3. kill -9 loses at most the few seconds since the play time was last brought up to date (5),
# and the frames not yet written (a few milliseconds of the writer's, which a fast build fills
# with a few seconds of play). The events file is written line by line, before the frame's save:
# its last line is no later than the kill.
K="$WORK/killed"
"$SIM" --data-dir "$K" "${LONG[@]}" --seed 2 --events "$WORK/killed.jsonl" >/dev/null 2>&1 &
pid=$!
waits_for "30 s of play" at_least "$K/save.db" playTimeSeconds 30
kill -9 "$pid"
wait "$pid" 2>/dev/null || true
last="$(tail -n 1 "$WORK/killed.jsonl" | python3 -c "import json,sys; print(json.loads(sys.stdin.read())['t'])")"
kept="$(stored "$K/save.db" playTimeSeconds)"
python3 -c "import sys; sys.exit(0 if $last - 10 <= $kept <= $last + 1 else 1)" \
  || fail "killed after $last s of play, the save kept $kept s"

# 4. A whole game, a commit every frame: the write-ahead log never grows past a few megabytes.
W="$WORK/whole"
"$SIM" --data-dir "$W" --autoplay --seed 3 --until all-clean --seconds 3600 >/dev/null 2>"$WORK/whole.err" &
pid=$!
longest="$(python3 - "$W/save.db-wal" "$pid" <<'PY'
import os, sys, time
wal, pid, longest = sys.argv[1], int(sys.argv[2]), 0
def running():
    # The process may end between any two looks at it.
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split()[2] != "Z"
    except (FileNotFoundError, ProcessLookupError):
        return False
while running():
    try:
        longest = max(longest, os.stat(wal).st_size)
    except FileNotFoundError:
        pass
    time.sleep(0.002)
print(longest)
PY
)"
wait "$pid" || fail "the whole game failed: $(tail -n 3 "$WORK/whole.err")"
[ "$longest" -gt 0 ] || fail "never saw the write-ahead log"
[ "$longest" -lt $((8 << 20)) ] || fail "the write-ahead log reached $longest bytes"
echo "save-writer: ok (the log peaked at $((longest >> 10)) KB; killed after $last s of play, $kept s kept)"
