#!/usr/bin/env bash
# Draws every model of assets/models/ with the game's own renderer, each on a labelled tile (numbered
# node variants such as head_0..head_3 on tiles of their own), into docs/models.png or the file
# given. Needs the desktop program built (the release tree by default) and xvfb-run.
#   tools/art/contact-sheet.sh [OUT.png]
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
OUT="${1:-$ROOT/docs/models.png}"
BIN="${POOLPARK_BIN:-}"
if [ -z "$BIN" ]; then
  for b in "$ROOT/build/release/apps/poolpark" "$ROOT/build/debug/apps/poolpark"; do
    if [ -x "$b" ]; then BIN="$b"; break; fi
  done
fi
[ -n "$BIN" ] && [ -x "$BIN" ] || { echo "contact-sheet: build poolpark first (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "contact-sheet: xvfb-run is missing (scripts/setup.sh installs xvfb)" >&2; exit 1; }
mkdir -p "$(dirname "$OUT")"
xvfb-run -a -s "-screen 0 1280x1280x24" env LIBGL_ALWAYS_SOFTWARE=1 \
  "$BIN" --assets "${POOLPARK_ASSETS:-$ROOT/assets}" --contact-sheet "$OUT"
echo "contact-sheet: wrote $OUT"
