#!/usr/bin/env bash
# The web game in Debian's headless Chromium: the first frame, the first run's pool view, an
# autoplayed game reaching the park and keeping it over a reload and offline, a console without
# errors; browsers without WebGL 2 get the page's message; then the phone app (phone-app.mjs:
# the download, the manifest, the service worker, the first tap, sideways, hidden, two tabs).
#
#   tests/web/browser-e2e.sh PAGE_DIR [--screenshot OUT.png] [--keep DIR]
#
# PAGE_DIR is the packed page (build/web after scripts/web.sh --build-only).
# Chromium is the one on PATH, or $POOLPARK_CHROMIUM; playwright-core (pinned in
# package-lock.json) drives it and never downloads a browser of its own.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
fail() { echo "browser-e2e: $*" >&2; exit 1; }

[ $# -ge 1 ] || fail "usage: browser-e2e.sh PAGE_DIR [--screenshot OUT.png] [--keep DIR]"
PAGE_DIR="$1"
shift
[ -f "$PAGE_DIR/poolpark.html" ] || fail "$PAGE_DIR/poolpark.html is missing: build the web game first"
command -v node >/dev/null || fail "node is missing (scripts/setup.sh installs nodejs and npm)"
[ -n "${POOLPARK_CHROMIUM:-}" ] || command -v chromium >/dev/null \
  || fail "chromium is missing (scripts/setup.sh installs it; or set POOLPARK_CHROMIUM)"

# The locked playwright-core, installed once into tests/web/node_modules.
want="$(node -p 'require(process.argv[1]).packages["node_modules/playwright-core"].version' "$HERE/package-lock.json")"
have="$(node -p 'try { require(process.argv[1]).version } catch { "" }' "$HERE/node_modules/playwright-core/package.json")"
if [ "$have" != "$want" ]; then
  command -v npm >/dev/null || fail "npm is missing (scripts/setup.sh installs it)"
  (cd "$HERE" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) \
    || fail "npm ci failed in $HERE"
fi

rc=0
timeout -k 10 1800 node "$HERE/browser-e2e.mjs" "$PAGE_DIR" "$@" || rc=1
timeout -k 10 600 node "$HERE/no-webgl2.mjs" "$PAGE_DIR" || rc=1
timeout -k 10 1200 node "$HERE/phone-app.mjs" "$PAGE_DIR" || rc=1
exit "$rc"
