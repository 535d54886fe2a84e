#!/usr/bin/env python3
"""Turns Emscripten's output (poolpark.html/.js/.wasm/.data) into the page a host serves:

  poolpark.html                   the page, told the names below (revalidated on every visit)
  poolpark.<hash>.js/.wasm/.data  named by their content (cached for good: a new build has new names)
  poolpark.webmanifest, icons/    the installable app's manifest and icons
  sw.js                           the service worker that keeps this version for offline play
  *.br, *.gz                      brotli and gzip copies of everything that shrinks

    scripts/web-package.py BUILD_DIR WEB_SRC_DIR OUT_DIR

BUILD_DIR holds Emscripten's files, WEB_SRC_DIR is apps/poolpark/web (the worker, the manifest,
the icons), OUT_DIR is written afresh (files of an older build are removed).
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

# The files the game loads, hashed into their names.
HASHED = ("poolpark.js", "poolpark.wasm", "poolpark.data")
COMPRESSED_SUFFIXES = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg", ".txt")
# Where the page's shell leaves room for the file names (see web/shell.html).
FILES_MARK = "/*poolpark-files*/null"


def die(text):
    sys.exit(f"web-package: {text}")


def digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


def compress(path):
    """Writes path.br and path.gz beside path, each only when it is smaller than the file."""
    size = path.stat().st_size
    for suffix, cmd in ((".br", ["brotli", "-q", "11", "-f", "-k", "-S", ".br"]),
                        (".gz", ["gzip", "-9", "-n", "-f", "-k"])):
        if shutil.which(cmd[0]) is None:
            die(f"{cmd[0]} is missing (scripts/web-deps.sh installs it)")
        subprocess.run(cmd + [str(path)], check=True)
        out = path.with_name(path.name + suffix)
        if out.stat().st_size >= size:
            out.unlink()


def main():
    if len(sys.argv) != 4:
        die("usage: web-package.py BUILD_DIR WEB_SRC_DIR OUT_DIR")
    build, src, out = (Path(a) for a in sys.argv[1:])
    for name in ("poolpark.html",) + HASHED:
        if not (build / name).is_file():
            die(f"{build / name} is missing")
    for name in ("sw.js", "poolpark.webmanifest", "icons"):
        if not (src / name).exists():
            die(f"{src / name} is missing")

    # Written beside, then put in place, so a failed run leaves the last good page.
    out.mkdir(parents=True, exist_ok=True)
    stage = out.with_name(out.name + ".new")
    shutil.rmtree(stage, ignore_errors=True)
    stage.mkdir()

    files = {}
    for name in HASHED:
        stem, ext = os.path.splitext(name)
        hashed = f"{stem}.{digest(build / name)[:16]}{ext}"
        shutil.copyfile(build / name, stage / hashed)
        files[name] = hashed

    shutil.copytree(src / "icons", stage / "icons")
    shutil.copyfile(src / "poolpark.webmanifest", stage / "poolpark.webmanifest")
    icons = sorted("icons/" + p.name for p in (src / "icons").iterdir() if p.suffix == ".png")

    page = (build / "poolpark.html").read_text(encoding="utf-8")
    if page.count(FILES_MARK) != 1:
        die(f"the page has no single {FILES_MARK} for the file names")
    if page.count('src="poolpark.js"') != 1:
        die('the page does not load "poolpark.js" once')
    page = page.replace(FILES_MARK, json.dumps(files, sort_keys=True))
    page = page.replace('src="poolpark.js"', f'src="{files["poolpark.js"]}"')
    (stage / "poolpark.html").write_text(page, encoding="utf-8")

    # The worker keeps exactly this version's files; its text changes with every build that changes
    # one of them, which is what makes the browser install the new one.
    precache = ["poolpark.html", "poolpark.webmanifest"] + sorted(files.values()) + icons
    version = hashlib.sha256("\n".join(precache).encode() + page.encode()).hexdigest()[:16]
    worker = (src / "sw.js").read_text(encoding="utf-8")
    for mark, value in (("'__VERSION__'", json.dumps(version)), ("['__FILES__']", json.dumps(precache))):
        if worker.count(mark) != 1:
            die(f"{src / 'sw.js'} has no single {mark}")
        worker = worker.replace(mark, value)
    (stage / "sw.js").write_text(worker, encoding="utf-8")

    for path in sorted(stage.rglob("*")):
        if path.is_file() and path.suffix in COMPRESSED_SUFFIXES:
            compress(path)

    # The old page goes only now; the folder itself stays (a server may be serving it).
    for old in out.iterdir():
        if old.is_dir() and not old.is_symlink():
            shutil.rmtree(old)
        else:
            old.unlink()
    for new in stage.iterdir():
        new.rename(out / new.name)
    stage.rmdir()

    sizes = {}
    for name in HASHED:
        p = out / files[name]
        best = min((q for q in (p.with_name(p.name + ".br"), p.with_name(p.name + ".gz"), p) if q.exists()),
                   key=lambda q: q.stat().st_size)
        sizes[name] = (p.stat().st_size, best.stat().st_size)
    raw = sum(a for a, _ in sizes.values())
    small = sum(b for _, b in sizes.values())
    print(f"web-package: {out}: {raw / 1e6:.2f} MB of game files, {small / 1e6:.2f} MB compressed "
          f"(wasm {sizes['poolpark.wasm'][1] / 1e6:.2f}, data {sizes['poolpark.data'][1] / 1e6:.2f}, "
          f"js {sizes['poolpark.js'][1] / 1e6:.2f}); version {version}", file=sys.stderr)


if __name__ == "__main__":
    main()
