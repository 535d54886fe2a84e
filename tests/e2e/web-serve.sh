#!/usr/bin/env bash
# The web game's static server (scripts/web-serve.py): its one line, the types a browser needs for
# WebAssembly and the data file, no caching, nothing served from outside its folder (by ".." or by
# a link), a quiet log, and a clean end on SIGTERM.
source "$(dirname "$0")/lib.bash"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
PY=/usr/bin/python3

D="$WORK/page"
mkdir -p "$D/sub"
echo '<!doctype html><title>poolpark</title>' > "$D/poolpark.html"
printf '\0asm\1\0\0\0' > "$D/poolpark.wasm"
head -c 5000 /dev/zero > "$D/poolpark.data"
echo 'var Module;' > "$D/poolpark.js"
echo secret > "$WORK/secret.txt"
ln -s "$WORK/secret.txt" "$D/sub/link.txt"

"$PY" "$ROOT/scripts/web-serve.py" "$D" --port 0 >"$WORK/out" 2>"$WORK/err" &
PID=$!
trap 'kill "$PID" 2>/dev/null || true; rm -rf "$WORK"' EXIT
for _ in $(seq 600); do [ -s "$WORK/out" ] && break; sleep 0.05; done
line="$(cat "$WORK/out")"
[[ "$line" =~ ^serving\ http://127\.0\.0\.1:[0-9]+/poolpark\.html$ ]] || fail "start line: '$line'"
BASE="${line#serving }"
BASE="${BASE%/poolpark.html}"

"$PY" - "$BASE" <<'PY' || fail "the server's answers (above)"
import http.client, sys, urllib.parse
base = urllib.parse.urlparse(sys.argv[1])
problems = []
def get(path):
    c = http.client.HTTPConnection(base.hostname, base.port, timeout=5)
    c.putrequest("GET", path, skip_accept_encoding=True)
    c.endheaders()
    r = c.getresponse()
    body = r.read()
    c.close()
    return r.status, r.getheader("Content-Type", ""), r.getheader("Cache-Control", ""), body
for path, kind in [("/poolpark.html", "text/html"), ("/poolpark.js", "text/javascript"),
                   ("/poolpark.wasm", "application/wasm"), ("/poolpark.data", "application/octet-stream")]:
    status, ctype, cache, body = get(path)
    if status != 200 or ctype.split(";")[0] != kind or cache != "no-cache":
        problems.append(f"{path}: {status} {ctype!r} cache {cache!r}, not 200 {kind} no-cache")
if len(get("/poolpark.data")[3]) != 5000:
    problems.append("the data file's body is cut short")
for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/sub/link.txt"]:
    status, _, _, body = get(path)
    if status != 404 or b"secret" in body:
        problems.append(f"{path}: {status}, not 404: a file outside the folder")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# One line for each failed request (the four refused above), none for the others.
[ "$(grep -c ' 404 ' "$WORK/err")" = 4 ] && [ "$(wc -l < "$WORK/err")" = 4 ] \
  || fail "the log is not one line a failed request: $(cat "$WORK/err")"

kill -TERM "$PID"
set +e
wait "$PID"
rc=$?
set -e
[ "$rc" = 0 ] || fail "exit status $rc on SIGTERM, not 0"
[ "$(wc -l < "$WORK/out")" = 1 ] || fail "more than the one start line on standard output: $(cat "$WORK/out")"
echo "web-serve: ok"
