#!/usr/bin/env bash
# The game in a web browser: builds the page (poolpark.html and its files) into build/web/ with Debian's
# Emscripten and serves them on http://127.0.0.1:PORT/poolpark.html.
#
#   scripts/web.sh                 set up, build, serve (port 8080, or --port N)
#                                  (build/web is the page to put on a host; see the README)
#   scripts/web.sh --build-only    set up and build, no server
#   scripts/web.sh --test          set up, build, then the web tests: the simulator under node
#                                  against the native one, and the page in headless Chromium
#   scripts/web.sh --lighthouse    set up, build, then Lighthouse's mobile figures for the page
#                                  (tests/web/lighthouse.sh; figures, not a test)
#
# The first run installs emscripten and chromium and builds SDL2, SDL2_mixer, Bullet and SQLite
# for WebAssembly from Debian's sources (scripts/web-deps.sh; some minutes, cached afterwards).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=serve
port=8080
shot=""
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) mode=build ;;
    --test) mode=test ;;
    --lighthouse) mode=lighthouse ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    --port=*) port="${1#--port=}" ;;
    --screenshot) shot="${2:?--screenshot needs a file}"; shift ;;
    -h|--help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web.sh: unknown option $1 (try --help)" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port $port: expected a number" >&2; exit 2 ;; esac

# The native packages (the font packed into the page, the tools) and the web toolchain and its
# libraries.
./scripts/setup.sh
PREFIX="$(./scripts/web-deps.sh | tail -n 1)"
export POOLPARK_WEB_PREFIX="$PREFIX"
# Debian's emcc runs its JavaScript optimiser with node's modules from here, and is Debian's
# python's (a python3 of its own on PATH, such as pyenv's, slows every compile).
export NODE_PATH=/usr/share/nodejs
export EMSDK_PYTHON=/usr/bin/python3

echo "web.sh: building the page (libraries from $PREFIX)" >&2
cmake --preset web >/dev/null
cmake --build --preset web
# The packed page (scripts/web-package.py): the page, its content-hashed files, the worker and the
# manifest.
for f in poolpark.html sw.js poolpark.webmanifest; do
  [ -s "build/web/$f" ] || { echo "web.sh: build/web/$f was not made" >&2; exit 1; }
done
for ext in js wasm data; do
  compgen -G "build/web/poolpark.*.$ext.br" >/dev/null || { echo "web.sh: build/web has no poolpark.<hash>.$ext.br" >&2; exit 1; }
done

# The browser test's driver and Lighthouse come from npm: Debian's node and npm unless the machine
# has its own.
need_node() {
  if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends nodejs npm
  fi
}

case "$mode" in
  build) exit 0 ;;
  lighthouse)
    need_node
    exec bash tests/web/lighthouse.sh build/web
    ;;
  test)
    need_node
    # The native simulator to compare with.
    cmake --preset release >/dev/null
    cmake --build --preset release --target poolpark-sim
    bash tests/web/sim-same-save.sh build/release/apps/poolpark-sim build/web-build/apps/poolpark-sim.js
    bash tests/web/browser-e2e.sh build/web ${shot:+--screenshot "$shot"}
    ;;
  serve)
    echo "web.sh: open the address below in a browser; Ctrl+C stops the server" >&2
    exec /usr/bin/python3 scripts/web-serve.py build/web --port "$port"
    ;;
esac
