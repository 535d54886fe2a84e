#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
# The window uses the player's save: the per-user folder SDL reports
# (${XDG_DATA_HOME:-$HOME/.local/share}/poolpark), the same as the simulator's default.
if [ -x build/release/apps/poolpark ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/apps/poolpark "$@"
fi
# No display (or no window build): a headless demo run that prints its report, in a fresh
# folder of its own, so that it neither plays on nor counts a launch in the player's save.
echo "play: no display; running the headless simulator instead" >&2
demo="$(mktemp -d "${TMPDIR:-/tmp}/poolpark-demo.XXXXXX")"
trap 'rm -rf "$demo"' EXIT
build/release/apps/poolpark-sim --data-dir "$demo" --seconds 10 --report "$@"
