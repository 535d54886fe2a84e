#!/usr/bin/env bash
# Regenerates every model in assets/models/ from the scripts in tools/art/ (headless Blender).
#   tools/art/build-models.sh [--preview DIR] [NAME ...]
# --preview also renders each model with Blender into DIR, to look at while working.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$here/setup.sh"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! blender -b --factory-startup --python-exit-code 1 --python "$here/build_models.py" -- \
    "$root/assets/models" "$@" >"$log" 2>&1; then
  grep -v '^$' "$log" | tail -30 >&2
  echo "build-models: Blender failed" >&2
  exit 1
fi
grep '^model ' "$log"
# The models' mip levels (and the font's atlas) made ahead of time for the renderer.
"$root/tools/prepare-assets.sh"
