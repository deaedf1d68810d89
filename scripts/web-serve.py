#!/usr/bin/env python3
"""Serves the browser build (build/web/) on 127.0.0.1, gzip-compressed where the browser
accepts it. The port comes from MF_WEB_PORT (8080 by default; 0 picks a free one). The first
line printed is the page's address, so scripts can read it."""
import gzip
import http.server
import os
import sys
import threading

ROOT = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "web"))
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png"}
_cache = {}
_lock = threading.Lock()


def compressed(path, stat):
    key = (path, stat.st_mtime_ns, stat.st_size)
    with _lock:
        if key in _cache:
            return _cache[key]
    with open(path, "rb") as f:
        body = gzip.compress(f.read(), compresslevel=6)
    with _lock:
        _cache[key] = body
    return body


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # quiet: the address line is all the caller reads
        pass

    def do_HEAD(self):
        self.do_GET(head=True)

    def do_GET(self, head=False):
        rel = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
        path = os.path.realpath(os.path.join(ROOT, rel))
        if not path.startswith(ROOT + os.sep) or not os.path.isfile(path):
            body = b"not found\n"
            self.send_response(404)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if not head:
                self.wfile.write(body)
            return
        stat = os.stat(path)
        gz = "gzip" in self.headers.get("Accept-Encoding", "")
        if gz:
            body = compressed(path, stat)
        else:
            with open(path, "rb") as f:
                body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-cache")
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        if not head:
            self.wfile.write(body)


def main():
    port = int(os.environ.get("MF_WEB_PORT", "8080"))
    if not os.path.isfile(os.path.join(ROOT, "index.html")):
        sys.exit(f"web-serve: no page in {ROOT}: run `make web` first")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
