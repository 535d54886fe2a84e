#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix, then the
# installed programs run from another folder and find their installed assets;
# the menu entry and the AppStream metadata validate (on their own and as a tree);
# the copyright, changelog and man pages are installed; --version is one line.
# The Debian package itself (lintian, stripped programs, debug symbols) is checked by
# scripts/package.sh --check, which builds it: too long for the test command.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

BUILD="$(dirname "$SIM")/.."
P="$WORK/prefix"
cmake --install "$BUILD" --prefix "$P" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }

ID=org.poolpark.Poolpark
SIZES=(16 22 24 32 48 64 128 256 512)
for f in bin/poolpark-sim share/poolpark/layout/park.json share/applications/$ID.desktop \
         share/metainfo/$ID.metainfo.xml share/doc/poolpark/copyright share/doc/poolpark/changelog.gz \
         share/doc/poolpark/LICENSES.md; do
  [ -f "$P/$f" ] || fail "not installed: $f"
done
for size in "${SIZES[@]}"; do
  [ -f "$P/share/icons/hicolor/${size}x${size}/apps/$ID.png" ] || fail "not installed: the ${size} px icon"
done
if command -v help2man >/dev/null; then
  for page in poolpark-sim $([ -x "$(dirname "$SIM")/poolpark" ] && echo poolpark); do
    [ -f "$P/share/man/man6/$page.6.gz" ] || fail "no man page for $page"
    zcat "$P/share/man/man6/$page.6.gz" >"$WORK/$page.6"
    grep -q '^\.SH NAME' "$WORK/$page.6" || fail "$page.6 has no NAME section"
    grep -q 'assets' "$WORK/$page.6" || fail "$page.6 does not list the options"
  done
fi
if [ -x "$(dirname "$SIM")/poolpark" ]; then
  [ -x "$P/bin/poolpark" ] || fail "the window program was built but not installed"
fi

# Run from an unrelated folder, with no hint of where the assets are.
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && env -u POOLPARK_ASSETS "$P/bin/poolpark-sim" --data-dir "$WORK/data" --seconds 1 \
   >/dev/null 2>"$WORK/err") || { cat "$WORK/err" >&2; fail "the installed poolpark-sim did not run"; }
grep -q "assets $P/share/poolpark" "$WORK/data/poolpark.log" \
  || fail "the installed program did not use its installed assets: $(grep 'poolpark starting' "$WORK/data/poolpark.log")"

# An explicit --assets still wins over the installed ones.
(cd "$WORK/elsewhere" && "$P/bin/poolpark-sim" --data-dir="$WORK/data2" --seconds=1 --assets="$POOLPARK_ASSETS" \
   >/dev/null 2>&1) || fail "--name=VALUE options were refused"
grep -q "assets $POOLPARK_ASSETS" "$WORK/data2/poolpark.log" || fail "--assets=DIR was not used"

# --version: one line, exit 0, on both programs.
for prog in "$P/bin/poolpark-sim" "$P/bin/poolpark"; do
  [ -x "$prog" ] || continue
  out="$("$prog" --version)" || fail "$prog --version exited $?"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$prog --version printed more than one line: $out"
  [[ "$out" =~ ^poolpark(-sim)?\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fail "$prog --version: $out"
done

# The desktop entry and the metadata, as Linux desktops and software centres read them.
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$P/share/applications/$ID.desktop" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --pedantic --no-net "$P/share/metainfo/$ID.metainfo.xml" >"$WORK/as.log" 2>&1 \
    || { cat "$WORK/as.log" >&2; fail "appstreamcli validate"; }
  # The metainfo file, its desktop entry and its icons, as a software centre finds them.
  appstreamcli validate-tree --pedantic --no-net "$P" >"$WORK/as-tree.log" 2>&1 \
    || { cat "$WORK/as-tree.log" >&2; fail "appstreamcli validate-tree"; }
fi
python3 - "$P/share/icons/hicolor" "$ID" "${SIZES[@]}" <<'PY' || fail "an installed icon has the wrong size"
import struct, sys, pathlib
for size in map(int, sys.argv[3:]):
    data = (pathlib.Path(sys.argv[1]) / f"{size}x{size}" / "apps" / f"{sys.argv[2]}.png").read_bytes()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    w, h = struct.unpack(">II", data[16:24])
    assert (w, h) == (size, size), (size, w, h)
PY
