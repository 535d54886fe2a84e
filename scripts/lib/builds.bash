# Shared by scripts/test.sh and scripts/test-heavy.sh: the wall-time line at exit and the two builds.
# Source it from the repository's root after `set -euo pipefail`.

# Prints "NAME: passed|FAILED in M min S s" on standard error; for the EXIT trap, which may pass
# the script's exit status as the second argument when it runs something else first.
timed_run_start=$(date +%s)
timed_run_report() {
  local rc=${2:-$?} s=$(($(date +%s) - timed_run_start))
  echo "$1: $([ "$rc" = 0 ] && echo passed || echo FAILED) in $((s / 60)) min $((s % 60)) s" >&2
}

# Sets the machine up, then builds release first (the benchmarks' build, which also plays the
# end-to-end scenarios' long games) and then the sanitizer build with the tests.
build_both() {
  ./scripts/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release
  cmake --preset debug >/dev/null
  cmake --build --preset debug
}
