# Helpers for the end-to-end scripts (sourced, not run).
set -euo pipefail
# A scenario that plays long games sets PP_BUILD=release before sourcing this file: it checks the
# game's rules, to which the sanitizers add nothing, and the optimised programs play it many times
# faster. ctest names the release build's folder (POOLPARK_RELEASE_BIN_DIR); without a release
# build there the scenario plays on the sanitizer build it was given. FAST_SIM is the release
# simulator for one long game inside a sanitizer scenario.
FAST_SIM="${POOLPARK_SIM:-}"
if [ -n "${POOLPARK_RELEASE_BIN_DIR:-}" ] && [ -x "$POOLPARK_RELEASE_BIN_DIR/poolpark-sim" ]; then
  FAST_SIM="$POOLPARK_RELEASE_BIN_DIR/poolpark-sim"
  if [ "${PP_BUILD:-}" = release ]; then
    export POOLPARK_SIM="$FAST_SIM" POOLPARK_BIN_DIR="$POOLPARK_RELEASE_BIN_DIR"
  fi
elif [ "${PP_BUILD:-}" = release ]; then
  echo "note: no release build in ${POOLPARK_RELEASE_BIN_DIR:-(unset)} (cmake --build --preset release); playing on ${POOLPARK_SIM:-}" >&2
fi
SIM="${POOLPARK_SIM:?POOLPARK_SIM must name the poolpark-sim binary}"
WORK="$(mktemp -d)"
# The virtual screens started for this script (on_screen), stopped with it.
PP_SCREEN_PIDS=()
pp_cleanup() {
  [ ${#PP_SCREEN_PIDS[@]} = 0 ] || kill "${PP_SCREEN_PIDS[@]}" 2>/dev/null || true
  rm -rf "$WORK"
}
trap pp_cleanup EXIT

# on_screen WxH CMD...: runs CMD on a virtual screen of that size (Xvfb, software OpenGL), one
# server a size for the whole script. The server picks a free display number itself
# (-displayfd): xvfb-run -a guesses one, and two tests starting at once can then meet on one
# server (an X authorisation error) or fail its clean-up (exit 5).
declare -A PP_SCREENS=()
on_screen() {
  local size="$1"
  shift
  if [ -z "${PP_SCREENS[$size]:-}" ]; then
    command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/setup.sh installs xvfb)"
    local num="$WORK/xvfb-$size.display"
    : >"$num"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$num" >"$WORK/xvfb-$size.log" 2>&1 &
    PP_SCREEN_PIDS+=($!)
    local i
    for ((i = 0; i < 600; i++)); do
      [ -s "$num" ] && break
      kill -0 "$!" 2>/dev/null || fail "Xvfb did not start: $(tail -n 3 "$WORK/xvfb-$size.log")"
      sleep 0.05
    done
    [ -s "$num" ] || fail "Xvfb gave no display number in 30 s: $(tail -n 3 "$WORK/xvfb-$size.log")"
    PP_SCREENS[$size]=":$(head -n 1 "$num")"
  fi
  DISPLAY="${PP_SCREENS[$size]}" LIBGL_ALWAYS_SOFTWARE=1 "$@"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
# json_get FILE_OR_TEXT EXPR: evaluates a Python expression over `d`, the parsed JSON.
json_get() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print($2)" "$1"; }
