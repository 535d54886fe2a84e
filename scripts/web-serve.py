#!/usr/bin/env python3
"""Serves the web game's folder (poolpark.html/.js/.wasm/.data) on 127.0.0.1 with the types a
browser wants, nothing cached, one line on start and quiet otherwise.

    scripts/web-serve.py DIR [--port N]     (N = 0 picks a free port; 8080 by default)
"""
import argparse
import functools
import http.server
import os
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
}


class Handler(http.server.SimpleHTTPRequestHandler):
    # Each browser run sees the files as they are now, never an older build.
    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    # The handler already keeps ".." inside the folder; a link inside it must not lead out either.
    def send_head(self):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(self.translate_path(self.path))
        if real != root and not real.startswith(root + os.sep):
            self.send_error(http.HTTPStatus.NOT_FOUND, "File not found")
            return None
        return super().send_head()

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
