#!/usr/bin/env bash
# Installs what tools/art/build-models.sh needs: Blender and the numpy its glTF exporter and
# the texture generator use (and ImageMagick, for tools/art/palette.py's swatches). Playing,
# building and testing the game need none of them.
set -euo pipefail
packages=(
  blender
  python3-numpy
  imagemagick
)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get -o DPkg::Lock::Timeout=600 update
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
