# Helpers for the end-to-end scripts (sourced, not run).
set -euo pipefail
SIM="${POOLPARK_SIM:?POOLPARK_SIM must name the poolpark-sim binary}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
# json_get FILE_OR_TEXT EXPR: evaluates a Python expression over `d`, the parsed JSON.
json_get() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print($2)" "$1"; }
