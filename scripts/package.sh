#!/usr/bin/env bash
# Builds the Debian package: build/package/poolpark_<version>_<arch>.deb, and its debug
# symbols, poolpark-dbgsym_<version>_<arch>.ddeb, from the package preset (release, no tests,
# no benchmarks, the programs in /usr/games) with Debian's hardening build flags.
#   --check   also checks the package as Debian would (lintian --pedantic, appstreamcli
#             validate-tree --pedantic, its files, stripped programs, man pages, --help from an
#             unpacked root): tests/package/check-deb.sh
#   --verify  also installs it with apt-get (as a player would), checks that the installed
#             programs answer --version and run the park from another folder, and removes it again
set -euo pipefail
cd "$(dirname "$0")/.."
mode="${1:-}"
case "$mode" in ""|--check|--verify) ;; *) echo "usage: $0 [--check|--verify]" >&2; exit 2 ;; esac
./scripts/setup.sh

# Debian's build flags with every hardening feature (PIE, bind-now, fortify, stack
# protector, relro), as dpkg-buildflags gives them to a Debian package's build.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset package \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset package -j "${POOLPARK_JOBS:-$(nproc)}"
rm -f build/package/poolpark*.deb build/package/poolpark*.ddeb
(cd build/package && cpack -G DEB >/dev/null)
deb="$(ls build/package/poolpark_*.deb)"
ddeb="$(ls build/package/poolpark-dbgsym_*.ddeb)"

# CPack's debug symbols package lists its files in md5sums by the staging folder's absolute
# path and has no documentation folder: it is packed again here from the same files, as
# Debian's own -dbgsym packages are (md5sums relative to the root, the documentation folder a
# link to the main package's, which it depends on at this very version).
staged="$(ls -d build/package/_CPack_Packages/Linux/DEB/*-dbgsym)"
root="build/package/dbgsym-root"
rm -rf "$root"
mkdir -p "$root/DEBIAN" "$root/usr/share/doc"
cp -a "$staged/usr/lib" "$root/usr/"
ln -s poolpark "$root/usr/share/doc/poolpark-dbgsym"
cp "$staged/control" "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum > DEBIAN/md5sums)
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
dpkg-deb --root-owner-group -Zxz --build "$root" "$ddeb" >/dev/null
rm -rf "$root"
echo "package: $deb"
echo "debug symbols: $ddeb"
dpkg-deb --field "$deb" Package Version Section Depends

if [ "$mode" = "--check" ]; then
  bash tests/package/check-deb.sh "$deb"
fi
if [ "$mode" = "--verify" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q "./$deb" >/dev/null
  trap '$SUDO apt-get -o DPkg::Lock::Timeout=600 remove -y -q poolpark >/dev/null' EXIT
  # /usr/games is on a login shell's PATH; name it here in case this one's is not.
  PATH="$PATH:/usr/games"
  poolpark --version
  poolpark-sim --version
  tmp="$(mktemp -d)"
  (cd "$tmp" && env -u POOLPARK_ASSETS poolpark-sim --data-dir "$tmp/data" --seconds 1 >/dev/null)
  grep -q "assets /usr/share/poolpark" "$tmp/data/poolpark.log"
  rm -rf "$tmp"
  echo "package: installs and runs"
fi
