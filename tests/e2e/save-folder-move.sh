#!/usr/bin/env bash
# The per-user data folder moved from ~/.local/share/poolpark/poolpark/ to
# ~/.local/share/poolpark/: the first start without --data-dir carries an old
# save over (the game goes on from it), later starts move nothing, and an old
# save never replaces a save already in the new folder. The window (where
# built) uses the new folder too. --data-dir is used as given.
source "$(dirname "$0")/lib.bash"

export HOME="$WORK/home"
unset XDG_DATA_HOME
NEW="$HOME/.local/share/poolpark"
OLD="$NEW/poolpark"
dump() { "$SIM" --seconds 1 --dump-store "$@" 2>/dev/null | tail -n 1; }

# 1. An old save moves up, and play goes on from it.
"$SIM" --data-dir "$OLD" --seconds 1 --set marker=41 >/dev/null 2>&1 || fail "the old save could not be made"
[ -f "$OLD/save.db" ] || fail "no old save"
store="$(dump)" || fail "the first start on the new folder failed"
[ "$(json_get "$store" 'd["marker"]')" = 41 ] || fail "the old save's progress did not come along: $store"
[ "$(json_get "$store" 'd["launchCount"]')" = 2 ] || fail "the moved save does not count its earlier launch: $store"
[ -f "$NEW/save.db" ] && [ -f "$NEW/events.jsonl" ] || fail "the save and events are not in $NEW: $(ls -a "$NEW")"
[ ! -e "$OLD" ] || fail "the old folder is still there: $(ls -a "$OLD")"
grep -q "moved [0-9]* file(s) of the former data folder $OLD into $NEW" "$NEW/poolpark.log" \
  || fail "the log does not say what moved: $(grep -v '^$' "$NEW/poolpark.log" | head -n 3)"
[ "$(grep -c '"kind":"launch"' "$NEW/events.jsonl")" = 2 ] || fail "the old events were not kept"

# 2. Later starts move nothing.
store="$(dump)"
[ "$(json_get "$store" 'd["launchCount"]')" = 3 ] || fail "the third start lost the save: $store"
[ "$(grep -c 'former data folder' "$NEW/poolpark.log")" = 1 ] || fail "a later start moved files again"

# 3. An old folder beside a save in the new one stays as it is.
"$SIM" --data-dir "$OLD" --seconds 1 --set marker=7 >/dev/null 2>&1
before="$(md5sum "$OLD/save.db")"
store="$(dump)"
[ "$(json_get "$store" 'd["marker"]')" = 41 ] || fail "an old save replaced the new one: $store"
[ "$(md5sum "$OLD/save.db")" = "$before" ] || fail "the old save was touched"

# 4. --data-dir is the folder itself: nothing moves into it from a poolpark/ inside it.
D="$WORK/given"
"$SIM" --data-dir "$D/poolpark" --seconds 1 >/dev/null 2>&1
"$SIM" --data-dir "$D" --seconds 1 >/dev/null 2>&1
[ -f "$D/poolpark/save.db" ] && [ -f "$D/save.db" ] || fail "a save moved into a --data-dir folder"

# 5. The window's default folder is the new one (SDL's, for the application "poolpark").
BIN="${POOLPARK_BIN_DIR:-}/poolpark"
if [ -x "$BIN" ] && command -v Xvfb >/dev/null; then
  rm -rf "$HOME"
  mkdir -p "$OLD"
  "$SIM" --data-dir "$OLD" --seconds 1 --set marker=5 >/dev/null 2>&1
  export POOLPARK_BIN_DIR
  source "$(dirname "$0")/window-lib.bash"
  run_ok "$BIN" --screenshot "$WORK/shot.png" --at 0 >/dev/null || fail "the window did not start: $(tail -n 3 "$WORK/err")"
  [ -f "$NEW/save.db" ] && [ ! -e "$OLD" ] || fail "the window did not move the old save: $(ls -aR "$NEW" | head)"
  grep -q "former data folder $OLD" "$NEW/poolpark.log" || fail "the window's log does not say what moved"
  store="$(dump)"
  [ "$(json_get "$store" 'd["marker"]')" = 5 ] || fail "the window's moved save lost its progress: $store"
fi
echo "save-folder-move: an old save moves once, never over a new one, in both programs"
