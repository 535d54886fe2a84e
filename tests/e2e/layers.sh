#!/usr/bin/env bash
# The include arrows point down only: apps -> game -> engine; inside the game, the HUD, the
# tutorial, the flow and the autopilot sit above the gameplay folders; SDL, OpenGL, Bullet and
# SQLite stay inside the engine. Reads the sources, runs nothing.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$ROOT"
status=0
# forbid DESCRIPTION FOLDERS... -- PATTERN: no #include in those folders matches PATTERN.
forbid() {
  local what="$1" pattern="${*: -1}"
  shift
  local folders=()
  while [ "$1" != "--" ]; do folders+=("$1"); shift; done
  local hits
  hits="$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "${folders[@]}" || true)"
  if [ -n "$hits" ]; then
    echo "FAIL: $what:" >&2
    echo "$hits" >&2
    status=1
  fi
}
forbid "the engine includes the game or the programs" src/engine -- 'game/|apps/|common/|poolpark'
forbid "the game includes the programs" src/game -- 'apps/|common/|poolpark-sim/|poolpark/'
forbid "the game reaches a platform library" src/game -- 'SDL|GL/|GLES|EGL|bt[A-Z]|Bullet|LinearMath|sqlite3'
forbid "a gameplay folder includes the HUD, the tutorial, the flow or the autopilot" \
  src/game/core src/game/meta src/game/poolclean src/game/camera src/game/monetisation \
  -- 'game/(ui|tutorial|flow|autopilot)/'
forbid "Bullet outside the physics folder" src/engine/anim src/engine/fx src/engine/input src/engine/math \
  src/engine/platform src/engine/render src/engine/scene src/engine/services src/engine/time src/engine/tween \
  src/engine/ui -- 'bt[A-Z]|Bullet|LinearMath'
forbid "SQLite outside its store" src/engine/anim src/engine/fx src/engine/input src/engine/math \
  src/engine/physics src/engine/platform src/engine/render src/engine/scene src/engine/time src/engine/tween \
  src/engine/ui -- 'sqlite3'
exit $status
