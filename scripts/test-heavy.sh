#!/usr/bin/env bash
# The heavier forms of the tests, too long for scripts/test.sh (which runs a short form of each):
#   scripts/test-heavy.sh [SEEDS, default 10]
# - the autopilot's whole game at the default prices for every ad answer (watch, fail, close) and
#   seeds 0..SEEDS-1, on the release build and on the sanitizer build;
# - kill -9 at 300 random moments (POOLPARK_KILL_SOAK);
# - a long fuzzing run of every input reader (scripts/fuzz.sh).
# Prints its wall time at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
SEEDS="${1:-10}"
[[ $SEEDS =~ ^[1-9][0-9]*$ ]] || { echo "test-heavy.sh: SEEDS must be a positive number" >&2; exit 2; }
source scripts/lib/builds.bash
trap 'timed_run_report test-heavy.sh' EXIT

build_both

source tests/e2e/autoplay-checks.bash
fail() { echo "FAIL: $*" >&2; exit 1; }
json_get() { python3 -c "import json,sys; d=json.loads(sys.argv[1]); print($2)" "$1"; }
WORK="$(mktemp -d)"
trap 'rc=$?; rm -rf "$WORK"; timed_run_report test-heavy.sh "$rc"' EXIT
for build in release debug; do
  for ads in watch fail close; do
    for ((seed = 0; seed < SEEDS; seed++)); do
      D="$WORK/$build-$ads-$seed"
      build/$build/apps/poolpark-sim --data-dir "$D" --autoplay --until all-clean --seconds 3600 \
        --ads "$ads" --seed "$seed" --dump-store >"$D.out" 2>"$D.err" \
        || fail "$build, ads $ads, seed $seed: the autopilot did not finish: $(tail -n 5 "$D.err")"
      check_finished_store "$(tail -n 1 "$D.out")"
      check_events "$D/events.jsonl"
      check_interstitials "$D/events.jsonl"
      echo "autoplay ($build, ads $ads, seed $seed): all clean at $(sim_seconds "$D") s simulated"
    done
  done
done

POOLPARK_KILL_SOAK=300 POOLPARK_RELEASE_BIN_DIR="$PWD/build/release/apps" \
  POOLPARK_SIM="$PWD/build/debug/apps/poolpark-sim" POOLPARK_ASSETS="$PWD/assets" \
  POOLPARK_BIN_DIR="$PWD/build/debug/apps" bash tests/e2e/kill-save.sh
./scripts/fuzz.sh
