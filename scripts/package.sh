#!/usr/bin/env bash
# Builds the Debian package of the release build: build/release/poolpark_<version>_<arch>.deb.
# With --verify, also installs it with apt-get (as a player would), checks that the installed
# programs answer --version and run the park from another folder, and removes it again.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
(cd build/release && cpack -G DEB >/dev/null)
deb="$(ls -t build/release/poolpark_*.deb | head -n 1)"
echo "package: $deb"
dpkg-deb --field "$deb" Package Version Depends
if [ "${1:-}" = "--verify" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get install -y -q "./$deb" >/dev/null
  trap '$SUDO apt-get remove -y -q poolpark >/dev/null' EXIT
  poolpark --version
  poolpark-sim --version
  tmp="$(mktemp -d)"
  (cd "$tmp" && env -u POOLPARK_ASSETS poolpark-sim --data-dir "$tmp/data" --seconds 1 >/dev/null)
  grep -q "assets /usr/share/poolpark" "$tmp/data/poolpark.log"
  rm -rf "$tmp"
  echo "package: installs and runs"
fi
