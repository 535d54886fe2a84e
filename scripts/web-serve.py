#!/usr/bin/env python3
"""Serves the web game's folder (build/web) on 127.0.0.1 as a host should: the types a browser
wants; the brotli or gzip copy beside a file when the browser takes it (Content-Encoding, Vary);
content-hashed files (poolpark.<hash>.wasm) cached for a year, everything else revalidated on
every visit; one line on start and quiet otherwise.

    scripts/web-serve.py DIR [--port N]     (N = 0 picks a free port; 8080 by default)
"""
import argparse
import email.utils
import functools
import http.server
import os
import re
import signal
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".css": "text/css; charset=utf-8",
    ".txt": "text/plain; charset=utf-8",
    ".webmanifest": "application/manifest+json",
}

# A name with a content hash never changes its content; anything else may change with a build.
HASHED = re.compile(r"\.[0-9a-f]{16}\.[a-z0-9]+$")
IMMUTABLE = "public, max-age=31536000, immutable"
REVALIDATE = "no-cache"
# The copies a build writes beside a file, best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The content codings an Accept-Encoding header allows (q above 0)."""
    out = set()
    star = False
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            k, _, v = f.strip().partition("=")
            if k.strip().lower() == "q":
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if not name or q <= 0:
            continue
        if name == "*":
            star = True
        else:
            out.add(name)
    if star:
        out.update(e for e, _ in ENCODINGS)
    return out


class Handler(http.server.SimpleHTTPRequestHandler):
    # The handler already keeps ".." inside the folder; a link inside it must not lead out either.
    def send_head(self):
        self.cache = REVALIDATE
        root = os.path.realpath(self.directory)
        path = self.translate_path(self.path)
        real = os.path.realpath(path)
        if real != root and not real.startswith(root + os.sep):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        if os.path.isdir(path) or not os.path.isfile(path) or self.path.endswith("/"):
            return super().send_head()
        return self.send_file(path)

    def send_file(self, path):
        self.cache = IMMUTABLE if HASHED.search(path) else REVALIDATE
        encoding, body_path, variants = None, path, False
        for name, suffix in ENCODINGS:
            copy = path + suffix
            if os.path.isfile(copy):
                variants = True
                if encoding is None and name in accepted(self.headers.get("Accept-Encoding")):
                    encoding, body_path = name, copy
        try:
            f = open(body_path, "rb")
        except OSError:
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            st = os.fstat(f.fileno())
            # A revalidation of an unchanged file is answered without the body.
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    when = email.utils.parsedate_to_datetime(since)
                    if int(st.st_mtime) <= when.timestamp():
                        self.send_response(http.HTTPStatus.NOT_MODIFIED)
                        if variants:
                            self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        f.close()
                        return None
                except (TypeError, ValueError, IndexError, OverflowError):
                    pass
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            if variants:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", self.date_time_string(st.st_mtime))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", getattr(self, "cache", REVALIDATE))
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower()) or super().guess_type(path)

    # Requests that went well are not worth a line; a failed one gets one line.
    def log_request(self, code="-", size="-"):
        if isinstance(code, int) and code >= 400:
            super().log_request(code, size)

    def log_error(self, format, *args):
        if not format.startswith("code %d"):
            super().log_error(format, *args)

    def log_message(self, format, *args):
        sys.stderr.write("web-serve: %s %s\n" % (self.address_string(), format % args))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    # A browser that drops a download halfway (a reload, a closed tab) is no server fault.
    def handle_error(self, request, client_address):
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description="Serve the web game's folder on 127.0.0.1.")
    parser.add_argument("dir", help="the folder holding poolpark.html")
    parser.add_argument("--port", type=int, default=8080, help="port (0: any free one; default 8080)")
    args = parser.parse_args()
    root = os.path.abspath(args.dir)
    if not os.path.isdir(root):
        parser.error(f"{args.dir}: no such folder")
    if not 0 <= args.port <= 65535:
        parser.error(f"--port {args.port}: expected 0 to 65535")

    def stop(signum, frame):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    try:
        server = Server(("127.0.0.1", args.port), functools.partial(Handler, directory=root))
    except OSError as e:
        sys.exit(f"web-serve: cannot listen on 127.0.0.1:{args.port}: {e.strerror}")
    print(f"serving http://127.0.0.1:{server.server_address[1]}/poolpark.html", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
