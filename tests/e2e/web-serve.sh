#!/usr/bin/env bash
# The web game's static server (scripts/web-serve.py): its one line, the types a browser needs for
# WebAssembly, the data file and the manifest; the brotli or gzip copy when the browser takes it;
# content-hashed files cached for good and the rest revalidated; nothing served from outside its
# folder (by ".." or by a link), a quiet log, and a clean end on SIGTERM.
source "$(dirname "$0")/lib.bash"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
PY=/usr/bin/python3

D="$WORK/page"
H=0123456789abcdef
mkdir -p "$D/sub"
echo '<!doctype html><title>poolpark</title>' > "$D/poolpark.html"
printf 'br-page' > "$D/poolpark.html.br"
printf '\0asm\1\0\0\0' > "$D/poolpark.$H.wasm"
head -c 5000 /dev/zero > "$D/poolpark.$H.data"
gzip -9 -n -k "$D/poolpark.$H.data"
printf 'br-data' > "$D/poolpark.$H.data.br"
echo 'var Module;' > "$D/poolpark.$H.js"
echo '{"name": "poolpark"}' > "$D/poolpark.webmanifest"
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
import gzip, http.client, sys, urllib.parse
base = urllib.parse.urlparse(sys.argv[1])
H = "0123456789abcdef"
problems = []
def get(path, accept=None, headers=()):
    c = http.client.HTTPConnection(base.hostname, base.port, timeout=5)
    c.putrequest("GET", path, skip_accept_encoding=True)
    if accept is not None:
        c.putheader("Accept-Encoding", accept)
    for k, v in headers:
        c.putheader(k, v)
    c.endheaders()
    r = c.getresponse()
    body = r.read()
    c.close()
    return r, body
IMMUTABLE = "public, max-age=31536000, immutable"
for path, kind, cache in [("/poolpark.html", "text/html", "no-cache"),
                          (f"/poolpark.{H}.js", "text/javascript", IMMUTABLE),
                          (f"/poolpark.{H}.wasm", "application/wasm", IMMUTABLE),
                          (f"/poolpark.{H}.data", "application/octet-stream", IMMUTABLE),
                          ("/poolpark.webmanifest", "application/manifest+json", "no-cache")]:
    r, body = get(path)
    ctype = r.getheader("Content-Type", "").split(";")[0]
    if r.status != 200 or ctype != kind or r.getheader("Cache-Control") != cache or r.getheader("Content-Encoding"):
        problems.append(f"{path}: {r.status} {ctype!r} cache {r.getheader('Cache-Control')!r} encoding "
                        f"{r.getheader('Content-Encoding')!r}, not 200 {kind} {cache} identity")
if len(get(f"/poolpark.{H}.data")[1]) != 5000:
    problems.append("the data file's body is cut short")
# The copies: the best one the browser takes, its type the file's own, Vary on all three answers.
data = f"/poolpark.{H}.data"
for accept, want, body_ok in [
        ("gzip, deflate, br", "br", lambda b: b == b"br-data"),
        ("gzip", "gzip", lambda b: gzip.decompress(b) == bytes(5000)),
        ("br;q=0, gzip;q=0.5", "gzip", lambda b: gzip.decompress(b) == bytes(5000)),
        ("*", "br", lambda b: b == b"br-data"),
        ("identity", None, lambda b: b == bytes(5000)),
        ("br;q=0, gzip;q=0", None, lambda b: b == bytes(5000))]:
    r, body = get(data, accept)
    if (r.getheader("Content-Encoding") != want or r.getheader("Vary") != "Accept-Encoding" or not body_ok(body)
            or r.getheader("Content-Type") != "application/octet-stream"
            or r.getheader("Content-Length") != str(len(body)) or r.getheader("Cache-Control") != IMMUTABLE):
        problems.append(f"{data} with Accept-Encoding {accept!r}: encoding {r.getheader('Content-Encoding')!r} "
                        f"(want {want!r}), Vary {r.getheader('Vary')!r}, type {r.getheader('Content-Type')!r}, "
                        f"{len(body)} bytes")
r, body = get("/poolpark.html", "br")
if r.getheader("Content-Encoding") != "br" or body != b"br-page" or r.getheader("Cache-Control") != "no-cache":
    problems.append(f"the page with br: {r.getheader('Content-Encoding')!r} {r.getheader('Cache-Control')!r} {body[:20]!r}")
# A revalidation of the unchanged page: 304 and no body.
r, _ = get("/poolpark.html")
r2, body = get("/poolpark.html", headers=[("If-Modified-Since", r.getheader("Last-Modified"))])
if r2.status != 304 or body:
    problems.append(f"revalidating the page: {r2.status} with {len(body)} bytes, not 304")
for path in ["/../secret.txt", "/%2e%2e/secret.txt", "/sub/../../secret.txt", "/sub/link.txt"]:
    r, body = get(path)
    if r.status != 404 or b"secret" in body:
        problems.append(f"{path}: {r.status}, not 404: a file outside the folder")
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
