#!/usr/bin/env bash
# A long fuzzing run of every input reader under the sanitizers (debug build):
#   scripts/fuzz.sh [ITERATIONS per target, default 200000] [SEED, default 1]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset debug >/dev/null
cmake --build --preset debug -j6 --target poolpark_tests
POOLPARK_FUZZ_ITERATIONS="${1:-200000}" POOLPARK_FUZZ_SEED="${2:-1}" \
  build/debug/tests/poolpark_tests --gtest_filter='FuzzWorld.*'
