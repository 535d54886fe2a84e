#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests and the simulator's
# end-to-end scripts under AddressSanitizer and UndefinedBehaviorSanitizer,
# then checks that the release build (with the benchmarks) still compiles.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug
cmake --preset release >/dev/null
cmake --build --preset release
