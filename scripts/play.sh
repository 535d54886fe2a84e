#!/usr/bin/env bash
# Sets up, builds and starts the game. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
data="${XDG_DATA_HOME:-$HOME/.local/share}/poolpark"
if [ -x build/release/apps/poolpark ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/apps/poolpark --data-dir "$data" "$@"
fi
# No display (or no window build): a headless demo run that prints its report.
echo "play: no display; running the headless simulator instead" >&2
exec build/release/apps/poolpark-sim --data-dir "$data" --seconds 10 --report "$@"
