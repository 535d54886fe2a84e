#!/usr/bin/env bash
# Inputs that used to crash, wrap or lose time: the frame clock's whole seconds, numbers out of
# range in options, configurations, layouts and templates, text that is not UTF-8 in the save,
# a torn events file, and the one data folder both programs use.
source "$(dirname "$0")/lib.bash"
ASSETS="${POOLPARK_ASSETS:?POOLPARK_ASSETS must name the assets folder}"
START=2026-12-24T09:00:00

# expect_refusal CODE FILE_PART COMMAND...: exits CODE with one line on standard error naming FILE_PART.
expect_refusal() {
  local want="$1" part="$2" rc=0
  shift 2
  "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
  [ "$rc" = "$want" ] || fail "$* exited $rc, not $want: $(head -c 600 "$WORK/err")"
  # The log's own lines ("[time] [level] ...") also go to standard error; the message is the rest.
  grep -v '^\[' "$WORK/err" > "$WORK/msg" || true
  [ "$(wc -l < "$WORK/msg")" = 1 ] || fail "$* said more or less than one line: $(head -c 600 "$WORK/err")"
  grep -q -- "$part" "$WORK/msg" || fail "$* does not name $part: $(cat "$WORK/err")"
}

# --- whole seconds: runs of 3, 7 and 60 s store exactly that play time and login time ---
for s in 3 7 60; do
  store="$("$SIM" --data-dir "$WORK/clock$s" --seconds "$s" --start-time "$START" --dump-store 2>/dev/null)"
  [ "$(json_get "$store" 'd["playTimeSeconds"]')" = "$s" ] || fail "a $s s run stored play time: $store"
  want="$(python3 -c "import datetime as t; print((t.datetime(2026,12,24,9)+t.timedelta(seconds=$s)).strftime('%Y-%m-%d %H:%M:%S'))")"
  [ "$(json_get "$store" 'd["loginDate"]')" = "$want" ] || fail "a $s s run stored loginDate: $store"
done

# --- options out of range: one line, exit 2 ---
expect_refusal 2 "coins=1.0e999" "$SIM" --data-dir "$WORK/o" --set coins=1.0e999
expect_refusal 2 "1e18" "$SIM" --data-dir "$WORK/o" --seconds 1e18
expect_refusal 2 "2147483648" "$SIM" --data-dir "$WORK/o" --set coins=2147483648
WIN="${POOLPARK_BIN_DIR:-}/poolpark"
if [ -x "$WIN" ]; then
  expect_refusal 2 "1e18" "$WIN" --screenshot "$WORK/s.png" --at 1e18
  expect_refusal 2 "18446744073709551616" "$WIN" --seed 18446744073709551616
fi

# --- a remote configuration with a number no double holds: defaults and one log line ---
printf '{"I_ECO_POOL_PRICE_TWO": 1e999}\n' > "$WORK/huge.json"
rc=0
"$SIM" --data-dir "$WORK/rc" --seconds 1 --remote-config "$WORK/huge.json" >/dev/null 2>"$WORK/err" || rc=$?
[ "$rc" = 0 ] || fail "a remote configuration holding 1e999 ended the run with $rc: $(tail -c 600 "$WORK/err")"
[ "$(grep -c "huge.json" "$WORK/rc/poolpark.log")" = 1 ] || fail "not one log line for the bad configuration"
grep "huge.json" "$WORK/rc/poolpark.log" | grep -q "out of range" || fail "the log line does not say why"

# --- a layout and a template that cannot be read: one line naming the file, exit 1 ---
A="$WORK/assets"
mkdir -p "$A"
cp -r "$ASSETS/layout" "$ASSETS/templates" "$A/"
python3 - "$A/layout/park.json" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
# The first number value of the layout, swapped for one beyond any double.
m = re.search(r"(?<=: )-?[0-9]+(\.[0-9]+)?", text)
open(path, "w").write(text[:m.start()] + "1e999" + text[m.end():])
PY
expect_refusal 1 "park.json" "$SIM" --data-dir "$WORK/l" --assets "$A" --seconds 1
grep -q "out of range" "$WORK/msg" || fail "the layout's refusal does not say why: $(cat "$WORK/err")"
cp "$ASSETS/layout/park.json" "$A/layout/park.json"
python3 -c "import sys; open(sys.argv[1], 'w').write('{\"name\": \"Deep\", \"tag\": ' + '[' * 100000 + ']' * 100000 + '}')" \
  "$A/templates/Deep.json"
expect_refusal 1 "Deep.json" "$SIM" --data-dir "$WORK/t" --assets "$A" --seconds 1
grep -q "nested deeper than 256" "$WORK/msg" || fail "the template's refusal does not say why: $(cat "$WORK/err")"

# --- a template file that is gone is named itself, not the first file that uses its templates ---
for f in "$ASSETS"/templates/*.json; do
  name="$(basename "$f")"
  rm -rf "$A/templates"
  cp -r "$ASSETS/templates" "$A/"
  rm "$A/templates/$name"
  expect_refusal 1 "templates/$name: no such file" "$SIM" --data-dir "$WORK/gone" --assets "$A" --seconds 1
done
rm -rf "$A/templates"
cp -r "$ASSETS/templates" "$A/"

# --- the window: a damaged font, and no OpenGL driver: one line, exit 1 ---
if [ -x "$WIN" ] && command -v Xvfb >/dev/null; then
  # win_refusal CODE PART ARGS...: as expect_refusal, for the window under a virtual screen. Mesa's
  # loader may say why it found no driver in lines of its own ("libGL error: ..."); they are not the
  # program's.
  win_refusal() {
    local want="$1" part="$2" rc=0
    shift 2
    on_screen 800x800 timeout -k 10 300 env SDL_AUDIODRIVER=dummy \
      ASAN_OPTIONS=detect_leaks=0 "$@" >"$WORK/out" 2>"$WORK/err" || rc=$?
    [ "$rc" = "$want" ] || fail "$* exited $rc, not $want: $(head -c 600 "$WORK/err")"
    grep -v -e '^\[' -e '^libGL' "$WORK/err" > "$WORK/msg" || true
    [ "$(wc -l < "$WORK/msg")" = 1 ] || fail "$* said more or less than one line: $(head -c 600 "$WORK/err")"
    grep -q -- "$part" "$WORK/msg" || fail "$* does not name $part: $(cat "$WORK/err")"
  }
  # The cuts that crashed it (segfault; a heap overflow in the glyph metrics).
  F="$WORK/fontassets"
  mkdir -p "$F/fonts"
  for d in "$ASSETS"/*; do ln -s "$d" "$F/$(basename "$d")"; done
  for cut in 2000 20000; do
    head -c "$cut" /usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf > "$F/fonts/Cut-Bold.otf"
    win_refusal 1 "Cut-Bold.otf" "$WIN" --data-dir "$WORK/font$cut" --assets "$F" --size 360x640 \
      --screenshot "$WORK/f.png" --at 0.2
    grep -q "runs past the end of the file" "$WORK/msg" || fail "the font's refusal does not say why: $(cat "$WORK/msg")"
  done
  # Mesa without its driver falls back to a GLX request the server refuses, which Xlib would report
  # in six lines of its own, ending the program.
  win_refusal 1 "OpenGL driver" env LIBGL_DRIVERS_PATH="$WORK/no-drivers" "$WIN" --data-dir "$WORK/nogl" \
    --size 360x640 --screenshot "$WORK/g.png" --at 0.2
  if grep -q "X Error" "$WORK/err"; then fail "Xlib's own report came through: $(cat "$WORK/err")"; fi
fi

# --- stored text that is not UTF-8 is dumped with U+FFFD ---
bad="$(printf 'caf\xe9')"
out="$("$SIM" --data-dir "$WORK/utf" --seconds 0 --set "note=\"$bad\"" --dump-store 2>"$WORK/err")" \
  || fail "--dump-store of a text that is not UTF-8 failed: $(tail -c 600 "$WORK/err")"
[ "$(json_get "$out" 'd["note"]')" = "caf�" ] || fail "the text was not dumped with a replacement: $out"

# --- events: a torn last line is dropped, each launch starts with its marker ---
E="$WORK/events"
"$SIM" --data-dir "$E" --seconds 1 --start-time "$START" >/dev/null 2>&1
printf '{"t":3.5,"kind":"design","na' >> "$E/events.jsonl"
"$SIM" --data-dir "$E" --seconds 1 --start-time 2026-12-24T10:00:00 >/dev/null 2>&1
python3 - "$E/events.jsonl" <<'PY' || fail "events.jsonl is not whole lines with a marker per launch"
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().split("\n")
assert lines[-1] == "", "the file ends in a newline"
events = [json.loads(l) for l in lines[:-1]]
launches = [e for e in events if e.get("kind") == "launch"]
assert [e["launch"] for e in launches] == [1, 2], launches
assert [e["start"] for e in launches] == ["2026-12-24T09:00:00", "2026-12-24T10:00:00"], launches
assert all(e["t"] == 0 and e["version"] for e in launches), launches
assert events[0]["kind"] == "launch", "the first line of a launch is its marker"
PY
grep -q "torn line" "$E/poolpark.log" || fail "the dropped line is not in the log"

# --- one data folder: the simulator without --data-dir uses the window's, as SDL reports it ---
X="$WORK/xdg"
XDG_DATA_HOME="$X" "$SIM" --seconds 1 --set coins=9 >/dev/null 2>&1 || fail "the simulator without --data-dir failed"
[ -f "$X/poolpark/save.db" ] || fail "no save in \$XDG_DATA_HOME/poolpark: $(find "$X")"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
# play.sh starts the window on the player's save; only its headless demo has a folder of its own.
if grep -n -- 'apps/poolpark .*--data-dir' "$ROOT/scripts/play.sh"; then fail "play.sh chooses the window's data folder"; fi
if [ -x "$WIN" ] && command -v Xvfb >/dev/null; then
  XDG_DATA_HOME="$X" on_screen 800x800 timeout -k 10 300 env \
    ASAN_OPTIONS=detect_leaks=0 "$WIN" --size 360x640 --screenshot "$WORK/w.png" --at 0.2 >/dev/null 2>&1 \
    || fail "the window without --data-dir failed"
  store="$(XDG_DATA_HOME="$X" "$SIM" --seconds 0 --dump-store 2>/dev/null)"
  [ "$(json_get "$store" 'd["coins"]')" = 9 ] || fail "the window and the simulator use different saves: $store"
  [ "$(json_get "$store" 'd["launchCount"]')" = 3 ] || fail "the window's launch is not in the simulator's save: $store"
fi
echo "inputs: ok"
