#!/usr/bin/env bash
# A save that cannot be written or opened is never taken for a damaged one: a full disk or a
# read-only save plays on without saving and says so once; an unreadable save, or one whose -wal
# is a folder, stops the program with exit 5; the file stays byte for byte what it was. A save
# one byte short is damage: moved aside whole, never written over.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

# Permissions bind root too once it gives up overriding them (CI runs as root).
as_player() {
  if [ "$(id -u)" = 0 ]; then
    setpriv --bounding-set=-dac_override,-dac_read_search,-fowner "$@"
  else
    "$@"
  fi
}
fresh_save() {
  rm -rf "$1"
  "$SIM" --data-dir "$1" --seconds 2 --set coins=77 --start-time 2026-12-24T09:00:00 >/dev/null 2>&1 \
    || fail "cannot make a save in $1"
  cp "$1/save.db" "$WORK/before.db"
}
untouched() {
  cmp -s "$1/save.db" "$WORK/before.db" || fail "$2: the save changed"
  ! ls "$1" | grep -q corrupt || fail "$2: a save was moved aside: $(ls "$1")"
}
# Plays 3 s on the save and expects its coins and exactly one line saying progress is not kept.
# Everything the program prints goes through a pipe: under a file-size limit it could not write
# to a file either.
plays_unsaved() {
  local dir="$1" what="$2"
  shift 2
  all="$("$@" --data-dir "$dir" --seconds 3 --events "$WORK/events.jsonl" --dump-store 2>&1)" \
    || fail "$what: exit $?: $all"
  grep -v '^{' <<<"$all" >"$WORK/err" || true
  out="$(grep '^{' <<<"$all" || true)"
  [ "$(json_get "$out" 'd["coins"]')" = 77 ] || fail "$what: saved coins not there: $all"
  [ "$(grep -c 'progress will not be kept' "$WORK/err")" = 1 ] || fail "$what: not said once: $(cat "$WORK/err")"
  [ "$(grep -c 'SqliteKeyValueStore' "$WORK/err")" = 1 ] || fail "$what: more than one line: $(cat "$WORK/err")"
}

# A full disk at start: a file-size limit of nothing.
D="$WORK/full"
fresh_save "$D"
plays_unsaved "$D" "full disk" bash -c 'ulimit -f 0; exec "$@"' limit "$SIM"
untouched "$D" "full disk"
# Space again: the same save carries on.
again="$("$SIM" --data-dir "$D" --seconds 0 --dump-store 2>/dev/null)"
[ "$(json_get "$again" 'd["coins"]')" = 77 ] || fail "after the full disk: $again"
[ "$(json_get "$again" 'd["firstLoginDate"]')" = "2026-12-24 09:00:00" ] || fail "first launch again: $again"

# A disk that fills during play (the limit drops to nothing once the park has loaded): one line,
# however many frames fail, and the program plays on.
D="$WORK/filling"
fresh_save "$D"
rm -f "$WORK/err"
"$SIM" --data-dir "$D" --seconds 60 --autoplay --events "$WORK/events.jsonl" > >(cat >"$WORK/err") 2>&1 &
pid=$!
for _ in $(seq 600); do grep -q "park loaded" "$WORK/err" 2>/dev/null && break; sleep 0.05; done
prlimit --pid "$pid" --fsize=0 || fail "prlimit failed"
set +e
wait "$pid"
rc=$?
set -e
sleep 0.2  # the pipe's reader finishes its file
[ "$rc" = 0 ] || [ "$rc" = 3 ] || fail "filling disk: exit $rc: $(tail -n 3 "$WORK/err")"
grep -q 'progress will not be kept until it can be written again' "$WORK/err" || fail "filling disk: the writes did not fail: $(tail -n 3 "$WORK/err")"
n="$(grep -c 'SqliteKeyValueStore' "$WORK/err" || true)"
[ "$n" -le 3 ] || fail "filling disk: $n lines about the save: $(grep SqliteKeyValueStore "$WORK/err" | head -n 5)"

# A read-only save, then a read-only data folder.
D="$WORK/readonly"
fresh_save "$D"
chmod 444 "$D/save.db"
plays_unsaved "$D" "read-only save" as_player "$SIM"
chmod 644 "$D/save.db"
untouched "$D" "read-only save"
chmod 555 "$D"
chmod 444 "$D"/*
plays_unsaved "$D" "read-only folder" as_player "$SIM"
chmod 755 "$D"
chmod 644 "$D"/*
untouched "$D" "read-only folder"

# A save that cannot be read, and one whose -wal is a folder: exit 5, one line, untouched.
D="$WORK/unreadable"
fresh_save "$D"
chmod 000 "$D/save.db"
set +e
as_player "$SIM" --data-dir "$D" --seconds 1 >/dev/null 2>"$WORK/err"
rc=$?
set -e
chmod 644 "$D/save.db"
[ "$rc" = 5 ] || fail "unreadable save: exit $rc: $(cat "$WORK/err")"
[ "$(grep -c '^poolpark-sim: cannot open the save' "$WORK/err")" = 1 ] || fail "unreadable: $(cat "$WORK/err")"
untouched "$D" "unreadable save"

D="$WORK/walfolder"
fresh_save "$D"
mkdir "$D/save.db-wal"
set +e
msg="$("$SIM" --data-dir "$D" --seconds 1 2>&1 >/dev/null | grep '^poolpark-sim:')"
rc=${PIPESTATUS[0]}
set -e
[ "$rc" = 5 ] || fail "-wal folder: exit $rc: $msg"
echo "$msg" | grep -q "save.db-wal beside it is not a file" || fail "-wal folder: $msg"
[ -d "$D/save.db-wal" ] || fail "-wal folder: the folder went"
untouched "$D" "-wal folder"

# One byte short: not a second first launch over it.
D="$WORK/short"
fresh_save "$D"
truncate -s -1 "$D/save.db"
cp "$D/save.db" "$WORK/short.db"
"$SIM" --data-dir "$D" --seconds 1 >/dev/null 2>"$WORK/err" || fail "short save: $(cat "$WORK/err")"
aside="$(ls "$D" | grep '^save\.db\.corrupt-' | grep -v -e '-wal$' -e '-shm$' | head -n 1)"
[ -n "$aside" ] || fail "short save not moved aside: $(ls "$D")"
cmp -s "$D/$aside" "$WORK/short.db" || fail "the moved-aside file is not the short save"
grep -q "truncated" "$WORK/err" || fail "short save: the reason is not said: $(cat "$WORK/err")"
echo "save-access: ok"
