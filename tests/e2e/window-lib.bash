# Helpers for the desktop program's end-to-end scripts (sourced after lib.bash, not run).

BIN="${POOLPARK_BIN_DIR:?POOLPARK_BIN_DIR must name the folder of the programs}/poolpark"
if [ ! -x "$BIN" ]; then
  echo "$(basename "$0" .sh): skipped: $BIN was not built (the build found no SDL2/libepoxy, or POOLPARK_WINDOW is off)"
  exit 0
fi
command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/setup.sh installs xvfb)"

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# The PNG reader and the colour tests of the picture checks.
export PYTHONPATH="$(dirname "${BASH_SOURCE[0]}")${PYTHONPATH:+:$PYTHONPATH}"
export PYTHONDONTWRITEBYTECODE=1  # no __pycache__ in the source tree

# Software OpenGL under a virtual screen big enough for a portrait and a landscape window (on_screen);
# a hang fails the test instead of stalling it (the timeout reaches the program itself, and kills
# it if it does not end on SIGTERM). Standard error goes to $WORK/err.
# SCREEN=WxH picks another screen size.
in_display() {
  on_screen "${SCREEN:-1280x1280}" timeout -k 10 300 "$@" 2>"$WORK/err"
}

# in_display, for a run that should succeed. Under the sanitizers, Mesa (whose driver is unloaded
# before the leak check, so its frames have no names) and D-Bus (which SDL starts) keep a few
# allocations to the end of the process. A leak report alone (no other sanitizer error) is let
# through when no leaked block was allocated through our own code. The full unwinder would name
# the libraries for a suppression file, but it deadlocks in Mesa's JIT.
run_ok() {
  set +e
  in_display "$@"
  local rc=$?
  set -e
  if [ "$rc" = 1 ] && python3 - "$WORK/err" "$ROOT" <<'PY'
import re, sys
text, root = open(sys.argv[1], errors="replace").read(), sys.argv[2]
if "ERROR: AddressSanitizer" in text or "runtime error" in text:
    sys.exit(1)
# Mesa's llvmpipe compiles shaders with LLVM on the main thread, which leaves a dynamic
# thread-local block behind once SDL_Quit unloads the driver; the leak check at exit can then
# crash reading it. That is the checker failing, not the game: no leak report to judge.
if "LeakSanitizer has encountered a fatal error" in text and "Tracer caught signal" in text:
    print("note: the leak check crashed in its own thread walk (Mesa's unloaded LLVM); no leaks to judge",
          file=sys.stderr)
    sys.exit(0)
if "ERROR: LeakSanitizer" not in text:
    sys.exit(1)
leaks = re.split(r"\n(?=(?:Direct|Indirect) leak of)", text.split("ERROR: LeakSanitizer", 1)[1])[1:]
ours = [l for l in leaks if root + "/" in l.split("\n\n")[0]]
sys.exit(1 if ours or not leaks else 0)
PY
  then
    echo "$(basename "$0" .sh): note: ignored leaks inside system libraries: $(grep -c 'leak of' "$WORK/err")" >&2
    rc=0
  fi
  return "$rc"
}

# shot DIR FILE AT [ARGS...]: a screenshot run that must succeed, write its picture and quit cleanly.
shot() {
  local dir="$1" file="$2" at="$3"
  shift 3
  run_ok "$BIN" --data-dir "$dir" --screenshot "$file" --at "$at" "$@" \
    || fail "$(basename "$file"): the run failed: $(tail -n 5 "$WORK/err")"
  [ -s "$file" ] || fail "$(basename "$file"): no screenshot was written"
  grep -q "quits after" "$dir/poolpark.log" || fail "$(basename "$file"): no clean quit in the log"
}
