#!/usr/bin/env bash
# The WebAssembly simulator under node plays the same game as the native one: for the same seed,
# start time and controls (the autopilot through the whole park, then a scripted walk and taps on
# a fresh save), the saves hold the same keys and values, and the save files are the same bytes.
#   tests/web/sim-same-save.sh NATIVE_SIM WASM_SIM_JS
set -euo pipefail
NATIVE="${1:?usage: sim-same-save.sh NATIVE_SIM WASM_SIM_JS}"
WASM="${2:?usage: sim-same-save.sh NATIVE_SIM WASM_SIM_JS}"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: sim-same-save: $*" >&2; exit 1; }
[ -x "$NATIVE" ] || fail "$NATIVE is not a program"
[ -s "$WASM" ] || fail "$WASM was not built"

# A walk, a tap on the start screen and a stop on a fresh save: the first run's tutorial.
cat > "$WORK/walk.txt" <<'SCRIPT'
wait 1
press
release
wait 2
stick 0.7 0.7
wait 3
stick -1 0
wait 2.5
stick 0 0
wait 4
SCRIPT

# play NAME ARGS...: both simulators with the same arguments into their own data folders.
play() {
  local name="$1"
  shift
  local common=(--assets "$ROOT/assets" --seed 20261225 --start-time "2026-06-01 09:00:00" --dump-store "$@")
  local start end
  start=$(date +%s.%N)
  "$NATIVE" --data-dir "$WORK/$name-native" "${common[@]}" >"$WORK/$name-native.json" 2>"$WORK/$name-native.err" \
    || fail "$name: the native simulator failed: $(tail -n 3 "$WORK/$name-native.err")"
  end=$(date +%s.%N)
  node --no-experimental-fetch "$WASM" --data-dir "$WORK/$name-wasm" "${common[@]}" >"$WORK/$name-wasm.json" \
    2>"$WORK/$name-wasm.err" || fail "$name: the WebAssembly simulator failed: $(tail -n 3 "$WORK/$name-wasm.err")"
  echo "sim-same-save: $name: native $(awk "BEGIN{printf \"%.2f\", $end - $start}") s, WebAssembly $(awk "BEGIN{printf \"%.2f\", $(date +%s.%N) - $end}") s"
  if ! cmp -s "$WORK/$name-native.json" "$WORK/$name-wasm.json"; then
    /usr/bin/python3 - "$WORK/$name-native.json" "$WORK/$name-wasm.json" <<'PY' >&2
import json, sys
a, b = (json.load(open(f)) for f in sys.argv[1:])
for k in sorted(set(a) | set(b)):
    if a.get(k) != b.get(k):
        print(f"  {k}: native {a.get(k)!r}, WebAssembly {b.get(k)!r}")
PY
    fail "$name: the saves differ (above)"
  fi
  grep -q '"poolID_0_isUnlocked":1' "$WORK/$name-native.json" || fail "$name: not a played save: $(head -c 300 "$WORK/$name-native.json")"
  cmp -s "$WORK/$name-native/save.db" "$WORK/$name-wasm/save.db" || fail "$name: the save files are not the same bytes"
}

play autoplay --autoplay --until all-clean --seconds 3600
grep -q '"poolID_3_isClean":1' "$WORK/autoplay-native.json" || fail "autoplay: the park was not cleaned"
play walk --script "$WORK/walk.txt"
echo "sim-same-save: passed (same saves, byte for byte)"
