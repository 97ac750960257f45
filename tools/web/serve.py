#!/usr/bin/env python3
"""Serves the web build's static site, compressed: each file is sent as its
precompressed .br or .gz copy when the browser accepts it (make-site.sh makes
them). Only the site's own files are served."""
import argparse
import http.server
import mimetypes
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".webmanifest": "application/manifest+json",
         ".data": "application/octet-stream", ".html": "text/html; charset=utf-8", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        self.send_site_file(head=False)

    def do_HEAD(self):
        self.send_site_file(head=True)

    def send_site_file(self, head):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        rel = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.server.root, rel)
        if rel.startswith("..") or not os.path.isfile(full):
            self.send_error(404)
            return
        ext = os.path.splitext(full)[1]
        accept = self.headers.get("Accept-Encoding", "")
        body, encoding = full, None
        for enc, suffix in (("br", ".br"), ("gzip", ".gz")):
            if enc in accept and os.path.isfile(full + suffix):
                body, encoding = full + suffix, enc
                break
        with open(body, "rb") as f:
            data = f.read()
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(ext) or mimetypes.guess_type(full)[0] or "application/octet-stream")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(data)))
        # The service worker keeps the files; the browser asks again for each new build.
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if not head:
            self.wfile.write(data)

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--root", required=True)
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args()
    server = http.server.ThreadingHTTPServer((a.host, a.port), Handler)
    server.root = os.path.abspath(a.root)
    server.verbose = not a.quiet
    shown = "127.0.0.1" if a.host in ("0.0.0.0", "") else a.host
    print(f"Swish is served at http://{shown}:{server.server_address[1]}/", flush=True)
    if a.host in ("0.0.0.0", ""):
        print("(on every address of this machine: open http://<this machine's address>:%d/ on a phone)" % a.port,
              flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
