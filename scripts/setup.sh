#!/usr/bin/env bash
# Installs the Debian packages poolpark needs to build, test and run.
# Does nothing when every package is already there.
set -euo pipefail

PACKAGES=(
  build-essential g++ cmake ninja-build pkg-config clang-format
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libsqlite3-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libstb-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream dpkg-dev
  # the Debian package's checks (scripts/package.sh --check: file, man) and its man pages
  lintian help2man file man-db
  fonts-league-spartan
  # a TrueType-outline font for the font checks' tests
  fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  libsdl2-mixer-dev
  # Xlib's errors caught while the window opens
  libx11-dev
  python3
  python3-matplotlib
  # tools/poolpark-balance on a Dask cluster (--scheduler, --cluster local:N); its test's pgrep
  python3-distributed procps
  # glTF models (header-only use of tinygltf; its image decoding is stb's)
  libtinygltf-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# A freshly booted machine may be updating itself: wait for the package lock instead of failing.
APT=(apt-get -o DPkg::Lock::Timeout=600)
$SUDO "${APT[@]}" update -q
$SUDO "${APT[@]}" install -y -q --no-install-recommends "${missing[@]}"
