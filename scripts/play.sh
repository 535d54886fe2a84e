#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
# Both programs default to the same save: the per-user folder SDL reports
# (${XDG_DATA_HOME:-$HOME/.local/share}/poolpark/poolpark), so the game is the same however it starts.
if [ -x build/release/apps/poolpark ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/apps/poolpark "$@"
fi
# No display (or no window build): a headless demo run that prints its report.
echo "play: no display; running the headless simulator instead" >&2
exec build/release/apps/poolpark-sim --seconds 10 --report "$@"
