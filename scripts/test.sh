#!/usr/bin/env bash
# Sets up, builds and runs every test. The release build comes first: it is the benchmarks' build
# (so they keep compiling) and plays the end-to-end scenarios' long games. Then the test build
# (AddressSanitizer and UndefinedBehaviorSanitizer) and ctest: one entry per unit-test suite and
# one per end-to-end scenario, as many at once as there are cores. Prints its wall time at the end.
# The heavier forms (long soaks, fuzzing campaigns, every seed) are scripts/test-heavy.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$(date +%s)
report() {
  local rc=$? s=$(($(date +%s) - start))
  echo "test.sh: $([ "$rc" = 0 ] && echo passed || echo FAILED) in $((s / 60)) min $((s % 60)) s" >&2
}
trap report EXIT

./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug -j "$(($(nproc) + 1))"
