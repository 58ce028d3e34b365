#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 as a real host would: the right types (application/wasm,
so the browser compiles the module while it streams in) and gzip for every file that is not
compressed already, when the browser accepts it (Content-Encoding: gzip, Vary: Accept-Encoding).

    python3 web/serve.py [--port 8080] [--directory build/web]

Each answer carries an ETag, so a copy the browser has is confirmed with 304 instead of being
sent again. Each file is compressed once and kept while it stays the same (its size and time), so a reload
costs no compression.
"""

import argparse
import gzip
import http.server
import os
import threading

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript", ".css": "text/css",
    ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
    ".webmanifest": "application/manifest+json", ".png": "image/png", ".jpg": "image/jpeg", ".svg": "image/svg+xml",
    ".ogg": "audio/ogg", ".wav": "audio/wav",
}
# Already compressed: gzip would only cost time.
STORED = {".png", ".jpg", ".ogg"}


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"  # keep-alive, and answers a browser's cache takes as they are
    cache = {}
    lock = threading.Lock()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return None
        ext = os.path.splitext(path)[1].lower()
        st = os.stat(path)
        # A copy the browser holds already (the service worker's fetch of the same files right
        # after the first visit) is confirmed, not sent again.
        tag = f'"{st.st_size:x}-{st.st_mtime_ns:x}"'
        if tag in self.headers.get("If-None-Match", ""):
            self.send_response(304)
            self.send_header("ETag", tag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return None
        with open(path, "rb") as f:
            body = f.read()
        encoded = False
        if ext not in STORED and "gzip" in self.headers.get("Accept-Encoding", ""):
            key = (path, st.st_size, st.st_mtime_ns)
            with self.lock:
                packed = self.cache.get(key)
                if packed is None:
                    packed = gzip.compress(body, compresslevel=9, mtime=0)
                    self.cache = {k: v for k, v in self.cache.items() if k[0] != path}
                    self.cache[key] = packed
            body, encoded = packed, True
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        if encoded:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.body = body
        return self

    def copyfile(self, source, outputfile):
        outputfile.write(source.body)

    def do_GET(self):
        if self.send_head():
            self.copyfile(self, self.wfile)

    def do_HEAD(self):
        self.send_head()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--directory", default="build/web")
    a = ap.parse_args()
    directory = os.path.abspath(a.directory)

    class Here(Handler):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, directory=directory, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), Here)
    print(f"Serving {directory} at http://127.0.0.1:{a.port}/ (Ctrl+C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
