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
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# json_get FILE_OR_TEXT EXPR: evaluates a Python expression over `d`, the parsed JSON.
json_get() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print($2)" "$1"; }
