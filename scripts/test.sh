#!/usr/bin/env bash
# Sets up, builds and runs every test. The release build comes first: it is the benchmarks' build
# (so they keep compiling) and plays the end-to-end scenarios' long games. Then the test build
# (AddressSanitizer and UndefinedBehaviorSanitizer) and ctest: one entry per unit-test suite and
# one per end-to-end scenario, as many at once as there are cores. Prints its wall time at the end.
# The heavier forms (long soaks, fuzzing campaigns, every seed) are scripts/test-heavy.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/builds.bash
trap 'timed_run_report test.sh' EXIT

build_both
ctest --preset debug -j "$(($(nproc) + 1))"
