#!/usr/bin/env bash
# Lighthouse's mobile figures for the web game, with the project's server and Debian's chromium
# (software WebGL): performance, accessibility and best practices, the paints, the blocking time
# and the page's long main-thread tasks. Figures, not a test: they depend on the machine, so the
# test command does not run this (it also installs a large npm tree, once).
#
#   tests/web/lighthouse.sh PAGE_DIR [--runs N] [--out DIR]
#
# PAGE_DIR is the packed page (build/web). Each run is a fresh browser profile (a first visit);
# the medians of the runs are printed last. --out keeps each run's JSON report.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
fail() { echo "lighthouse: $*" >&2; exit 1; }

[ $# -ge 1 ] || fail "usage: lighthouse.sh PAGE_DIR [--runs N] [--out DIR]"
PAGE_DIR="$1"
shift
runs=1
out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="${2:?--runs needs a number}"; shift ;;
    --out) out="${2:?--out needs a folder}"; shift ;;
    *) fail "unknown option $1" ;;
  esac
  shift
done
case "$runs" in ''|*[!0-9]*|0) fail "--runs $runs: expected a number from 1" ;; esac
[ -f "$PAGE_DIR/poolpark.html" ] || fail "$PAGE_DIR/poolpark.html is missing: build the web game first"
command -v node >/dev/null || fail "node is missing (scripts/setup.sh installs nodejs and npm)"
CHROME="${POOLPARK_CHROMIUM:-$(command -v chromium || true)}"
[ -n "$CHROME" ] || fail "chromium is missing (scripts/setup.sh installs it; or set POOLPARK_CHROMIUM)"

# The locked lighthouse, installed once into tests/web/lighthouse/node_modules.
LH="$HERE/lighthouse"
want="$(node -p 'require(process.argv[1]).packages["node_modules/lighthouse"].version' "$LH/package-lock.json")"
have="$(node -p 'try { require(process.argv[1]).version } catch { "" }' "$LH/node_modules/lighthouse/package.json")"
if [ "$have" != "$want" ]; then
  command -v npm >/dev/null || fail "npm is missing (scripts/setup.sh installs it)"
  (cd "$LH" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci failed in $LH"
fi

work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

/usr/bin/python3 "$ROOT/scripts/web-serve.py" "$PAGE_DIR" --port 0 >"$work/serve.out" 2>"$work/serve.err" &
server_pid=$!
base=""
for _ in $(seq 100); do
  base="$(sed -n 's|^serving \(http://127\.0\.0\.1:[0-9]*\)/poolpark\.html$|\1|p' "$work/serve.out")"
  [ -n "$base" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the server ended: $(cat "$work/serve.err")"
  sleep 0.1
done
[ -n "$base" ] || fail "the server did not start within 10 s"

[ -z "$out" ] || mkdir -p "$out"
for i in $(seq "$runs"); do
  report="$work/run-$i.json"
  CHROME_PATH="$CHROME" timeout -k 10 600 node "$LH/node_modules/lighthouse/cli/index.js" "$base/poolpark.html" \
    --chrome-flags="--headless=new --no-sandbox --use-angle=swiftshader --enable-unsafe-swiftshader" \
    --only-categories=performance,accessibility,best-practices \
    --output=json --output-path="$report" --quiet || fail "lighthouse run $i failed"
  [ -z "$out" ] || cp "$report" "$out/lighthouse-$i.json"
done

node - "$work"/run-*.json <<'EOF'
const reports = process.argv.slice(2).map((f) => require(f));
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const fmt = (ms) => (ms >= 1000 ? (ms / 1000).toFixed(1) + ' s' : Math.round(ms) + ' ms');
reports.forEach((r, i) => {
  const c = r.categories;
  const a = r.audits;
  console.log(`run ${i + 1}: performance ${Math.round(c.performance.score * 100)}, accessibility ${Math.round(c.accessibility.score * 100)}, ` +
    `best practices ${Math.round(c['best-practices'].score * 100)}; first paint ${a['first-contentful-paint'].displayValue}, ` +
    `largest paint ${a['largest-contentful-paint'].displayValue}, speed index ${a['speed-index'].displayValue}, ` +
    `total blocking ${a['total-blocking-time'].displayValue}, interactive ${a.interactive.displayValue}`);
  const tasks = (a['long-tasks'] && a['long-tasks'].details && a['long-tasks'].details.items) || [];
  for (const t of tasks.slice(0, 8)) console.log(`  long task ${fmt(t.duration)} at ${fmt(t.startTime)} (${String(t.url).split('/').pop()})`);
});
const score = (id) => median(reports.map((r) => Math.round(r.categories[id].score * 100)));
const value = (id) => median(reports.map((r) => r.audits[id].numericValue));
console.log(`median of ${reports.length}: performance ${score('performance')}, accessibility ${score('accessibility')}, ` +
  `best practices ${score('best-practices')}; total blocking ${fmt(value('total-blocking-time'))}, ` +
  `interactive ${fmt(value('interactive'))}, largest paint ${fmt(value('largest-contentful-paint'))}, speed index ${fmt(value('speed-index'))}`);
EOF
