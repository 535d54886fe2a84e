#!/usr/bin/env bash
# Writes what the renderer would otherwise make at start: the textured models' mip levels
# (assets/models/NAME.mips) and the font's atlas (assets/fonts/LeagueSpartan-Bold.atlas), from
# assets/models/*.glb and the font the game uses (fonts-league-spartan). Run after the models
# or the font change (tools/art/build-models.sh runs it); the program bakes them itself, as
# before, wherever a prepared file is missing or no longer fits its source.
#   tools/prepare-assets.sh [FONT_FILE]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
font="${1:-/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf}"
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target poolpark-prepare-assets -j4 >/dev/null
build/release/tools/prepare-assets/poolpark-prepare-assets "$root/assets" "$font"
