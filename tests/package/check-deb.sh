#!/usr/bin/env bash
# The Debian package as Debian checks one: tests/package/check-deb.sh build/package/poolpark_*.deb
# (scripts/package.sh --check builds it and runs this). lintian --pedantic finds no error;
# appstreamcli validate-tree --pedantic passes on the unpacked tree; the files Debian asks
# for are there (copyright in the machine-readable format, changelog.gz, man pages, the
# desktop entry and metadata named after the id, icons from 16 to 512 px); the programs
# are in /usr/games, stripped, hardened, with their symbols in the -dbgsym package; Depends
# names the OpenGL library; and the unpacked programs answer --help and run the park.
set -euo pipefail
deb="${1:?usage: check-deb.sh PACKAGE.deb}"
dbgsym="$(dirname "$deb")/$(basename "$deb" | sed 's/^poolpark_/poolpark-dbgsym_/; s/\.deb$/.ddeb/')"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
ID=org.poolpark.Poolpark

# 1. lintian, pedantic: no error; every warning is shown (and counted in the last line).
lintian --pedantic --display-info --tag-display-limit 0 "$deb" "$dbgsym" >"$WORK/lintian.txt" 2>&1 || true
cat "$WORK/lintian.txt"
if grep -q '^E: ' "$WORK/lintian.txt"; then fail "lintian reports errors"; fi
if grep -q '^[EW]: .*\(couldn.t\|internal error\)' "$WORK/lintian.txt"; then fail "lintian did not run"; fi

# 2. The control fields.
[ "$(dpkg-deb --field "$deb" Section)" = games ] || fail "Section is not games"
depends="$(dpkg-deb --field "$deb" Depends)"
grep -Eq '(^|, )libgl1( |,|$)' <<<"$depends" || fail "Depends has no OpenGL library: $depends"
grep -q 'fonts-league-spartan' <<<"$depends" || fail "Depends lacks the font: $depends"
[ -n "$(dpkg-deb --field "$deb" Homepage)" ] || fail "no Homepage field"

# 3. The files.
ROOT="$WORK/root"
dpkg-deb -x "$deb" "$ROOT"
for f in usr/games/poolpark usr/games/poolpark-sim usr/share/poolpark/layout/park.json \
         usr/share/doc/poolpark/copyright usr/share/doc/poolpark/changelog.gz \
         usr/share/man/man6/poolpark.6.gz usr/share/man/man6/poolpark-sim.6.gz \
         usr/share/applications/$ID.desktop usr/share/metainfo/$ID.metainfo.xml; do
  [ -f "$ROOT/$f" ] || fail "not in the package: /$f"
done
[ ! -e "$ROOT/usr/bin" ] || fail "programs in /usr/bin of a games package"
extra="$(find "$ROOT" -path '*bench*' -o -name '*_tests')"
[ -z "$extra" ] || fail "benchmarks or tests in the package: $extra"
head -n 1 "$ROOT/usr/share/doc/poolpark/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' \
  || fail "the copyright file is not machine-readable"
grep -q '^License: Zlib' "$ROOT/usr/share/doc/poolpark/copyright" || fail "the copyright file does not name the zlib licence"
changelog="$(zcat "$ROOT/usr/share/doc/poolpark/changelog.gz")"
head -n 1 <<<"$changelog" | grep -q "^poolpark ($(dpkg-deb --field "$deb" Version)) " \
  || fail "the changelog's last entry is not this version"
grep -q '<project_license>Zlib</project_license>' "$ROOT/usr/share/metainfo/$ID.metainfo.xml" || fail "metainfo licence"
/usr/bin/python3 - "$ROOT/usr/share/metainfo/$ID.metainfo.xml" "$(dpkg-deb --field "$deb" Homepage)" <<'PY' || fail "the metainfo's homepage or screenshots"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
homepage = [u.text for u in root.findall("url") if u.get("type") == "homepage"]
assert homepage == [sys.argv[2]], (homepage, sys.argv[2])
shots = root.findall("screenshots/screenshot")
assert shots and all(s.findtext("image", "").startswith("https://") for s in shots), "no screenshots"
assert sum(s.get("type") == "default" for s in shots) == 1, "not one default screenshot"
PY
for size in 16 22 24 32 48 64 128 256 512; do
  png="$ROOT/usr/share/icons/hicolor/${size}x${size}/apps/$ID.png"
  [ -f "$png" ] || fail "no ${size} px icon"
  python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); assert d[:8]==b"\x89PNG\r\n\x1a\n" and struct.unpack(">II",d[16:24])==(int(sys.argv[2]),)*2' \
    "$png" "$size" || fail "the ${size} px icon is not ${size}x${size}"
done
for page in poolpark poolpark-sim; do
  # As lintian formats it: no warning from groff; and the page lists the options.
  LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$ROOT/usr/share/man/man6/$page.6.gz" \
    >"$WORK/$page.txt" 2>"$WORK/man.err" || fail "man cannot format $page.6"
  [ ! -s "$WORK/man.err" ] || fail "$page.6: $(cat "$WORK/man.err")"
  grep -q -- '--assets' "$WORK/$page.txt" || fail "the $page man page does not list the options"
  grep -q "^NAME" "$WORK/$page.txt" || fail "the $page man page has no NAME section"
done

# 4. AppStream on the unpacked tree: the metainfo file, its desktop entry and icons together.
appstreamcli validate-tree --pedantic --no-net "$ROOT" >"$WORK/as.txt" 2>&1 || { cat "$WORK/as.txt"; fail "appstreamcli validate-tree"; }
cat "$WORK/as.txt"
desktop-file-validate "$ROOT/usr/share/applications/$ID.desktop" || fail "desktop-file-validate"

# 5. Stripped, hardened programs; their symbols are in the -dbgsym package, found by build id.
[ -f "$dbgsym" ] || fail "no debug symbols package $dbgsym"
dpkg-deb -x "$dbgsym" "$WORK/dbg"
for prog in poolpark poolpark-sim; do
  bin="$ROOT/usr/games/$prog"
  # Each tool's output is read whole: grep -q closing the pipe early would fail it.
  kind="$(file -b "$bin")"; sections="$(readelf -SW "$bin")"; header="$(readelf -h "$bin")"
  dynamic="$(readelf -d "$bin")"; segments="$(readelf -lW "$bin")"; symbols="$(readelf --dyn-syms -W "$bin")"
  grep -q ', stripped' <<<"$kind" || fail "$prog is not stripped: $kind"
  if grep -q '\.debug_info\|\.symtab' <<<"$sections"; then fail "$prog carries debug information or symbols"; fi
  grep -q 'DYN (Position-Independent Executable file)' <<<"$header" || fail "$prog is not PIE"
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "$prog is not linked with -z now"
  grep -q 'GNU_RELRO' <<<"$segments" || fail "$prog has no RELRO"
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$prog has no stack protector"
  grep -q '__[a-z]*printf_chk' <<<"$symbols" || fail "$prog is not built with _FORTIFY_SOURCE"
  id="$(readelf -n "$bin" | sed -n 's/.*Build ID: *//p')"
  debug="$WORK/dbg/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -f "$debug" ] || fail "$prog: no debug file for build id $id in the -dbgsym package"
  debug_sections="$(readelf -SW "$debug" 2>/dev/null)"
  grep -q '\.debug_info' <<<"$debug_sections" || fail "$prog: the debug file has no debug information"
done

# 6. The unpacked programs answer --help and --version, and the simulator runs the park
#    from another folder with the package's own assets.
for prog in poolpark poolpark-sim; do
  "$ROOT/usr/games/$prog" --help >"$WORK/help" || fail "$prog --help exited $?"
  grep -q -- '--assets' "$WORK/help" || fail "$prog --help lists no --assets"
  version="$("$ROOT/usr/games/$prog" --version)"
  grep -Eq "^$prog [0-9]+\.[0-9]+\.[0-9]+" <<<"$version" || fail "$prog --version: $version"
done
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && env -u POOLPARK_ASSETS "$ROOT/usr/games/poolpark-sim" --data-dir "$WORK/data" --seconds 1 >/dev/null 2>"$WORK/err") \
  || { cat "$WORK/err"; fail "the unpacked poolpark-sim did not run"; }
grep -q "assets $ROOT/usr/share/poolpark" "$WORK/data/poolpark.log" || fail "the unpacked simulator did not use the package's assets"
# Without its assets, the package's program names where it looked (never the packager's build
# tree) and the way out.
mkdir -p "$WORK/bare/games"
cp "$ROOT/usr/games/poolpark-sim" "$WORK/bare/games/"
set +e
(cd "$WORK/elsewhere" && env -u POOLPARK_ASSETS "$WORK/bare/games/poolpark-sim" --data-dir "$WORK/data3" --seconds 1 >/dev/null 2>"$WORK/err")
rc=$?
set -e
[ "$rc" = 1 ] || fail "without assets the program exited $rc, not 1"
[ "$(cat "$WORK/err")" = "poolpark-sim: no assets found: looked in $WORK/bare/share/poolpark (beside the program); pass --assets DIR, the folder that holds layout/park.json, or set POOLPARK_ASSETS" ] \
  || fail "the message without assets: $(cat "$WORK/err")"
echo "package: lintian ($(grep -c '^W: ' "$WORK/lintian.txt" || true) warnings, no errors), appstream, files, stripped and hardened programs, debug symbols, man pages and --help checked"
